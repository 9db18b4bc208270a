// The data file check: every refusal and warning, found on the blocks as read
// and named with its line.
#include "data/data_check.h"

#include <algorithm>
#include <cctype>
#include <limits>
#include <map>
#include <optional>

#include "console/prompt.h"
#include "core/records/state.h"
#include "data/scramble.h"

namespace zem {

namespace {

// Added to messages about an item of the wrong shape. Items are recognised by their position, so
// one lost or surplus item makes the later ones look wrong too, and the first such finding is the
// place to look. The text starts with "; " because it continues a finished message.
constexpr const char* kShiftHint = "; a missing or extra item shifts every item after it";

// How one value item of a class is described and read: what is the phrase put into messages, and
// range tells checkValues to expect two numbers instead of one.
struct ValueShape {
    const char* what;
    bool range;
};

// Indexed by the position of a value within the class block, so the order here must agree with the
// order of the items in the file and with the ClassValue constants such as kHpRange. Leaving an
// entry out still compiles, but gives the last position a null what and range false.
constexpr std::array<ValueShape, kClassValueCount> kValueShapes{{
    {"the to-hit range", true},
    {"the saving range", true},
    {"the casting range", true},
    {"the initiative", false},
    {"the spell points range", true},
    {"the hit points range", true},
    {"the hit points per level", false},
    {"the spell points per level", false},
    {"the experience for level 2", false},
}};

// Names for the seven pieces of a weapon's values item, in file order. The size of this array is
// also the number of pieces checkWeaponValues demands.
constexpr std::array<const char*, 7> kWeaponPieces{
    "roll floor", "damage low", "damage high", "critical low", "critical high", "critical multiplier", "attacks"};

// Puts file text in quotation marks, so that blanks at its ends stay visible in a message.
std::string quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

// A piece that holds a number and nothing else (blanks around it allowed).
bool isCleanNumber(std::string_view piece) {
    // The scan takes an optional sign, digits, and an optional point with more digits, then must
    // stand at the end of the text. "+12", "-3.5", ".5" and "5." pass; "-", "." and "1e3" do not,
    // nor does an empty text.
    const std::string text = trimBlanks(piece);
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    bool digits = false;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
        ++i;
        digits = true;
    }
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
            ++i;
            digits = true;
        }
    }
    // Both halves are needed: digits turns away a lone sign or point, and the end test turns away
    // anything left over, as the "x" in "12x".
    return digits && i == text.size();
}

// Takes the value as long long so that it can be compared before it is narrowed. The limits come
// from Int, while the message in checkNumber spells them out as text; a change of Int has to reach
// both.
bool fitsInt(long long value) {
    return value >= std::numeric_limits<Int>::min() && value <= std::numeric_limits<Int>::max();
}

// Piece n (from 1) of those cut from a text; empty when there is none.
std::string_view pieceAt(const std::vector<std::string>& pieces, std::size_t n) {
    // The view points into the strings of pieces, so that vector must outlive it. Counting starts
    // at 1, which is why a loop over kWeaponPieces passes p + 1.
    return n >= 1 && n <= pieces.size() ? std::string_view(pieces[n - 1]) : std::string_view{};
}

// True when each piece is a plain number, as in "9~13" or "12". A single piece with letters makes
// it false, so "Mage" passes as a name.
bool looksLikeValues(std::string_view text) {
    const std::vector<std::string> pieces = splitPieces(text);
    return std::all_of(pieces.begin(), pieces.end(), isCleanNumber);
}

// Collects findings about one data file that has already been cut into blocks. The class and
// weapon checks read the blocks through file_ and change nothing there; what they have to say goes
// through warn, note or refuse into findings_. A finding does not end the check, so later checks
// must cope with items that an earlier one has already complained about. The object keeps a
// reference to the file and must not outlive it.
class Checker {
public:
    explicit Checker(const DataFileText& file) : file_(file) {}

    // Meant to be called once per Checker, because findings_ is not emptied first and a second
    // call would add everything again. A file whose reading broke off is still checked as far as
    // its blocks go.
    std::vector<DataFinding> run() {
        checkFailure();
        checkClassCount();
        for (std::size_t c = 0; c < file_.classes.size(); ++c) checkClass(c);
        checkClassList();
        checkWeapons();
        checkCharacters();
        // The passes visit the same lines several times, so their findings come out of line order.
        // A stable sort brings them into file order and keeps findings of one line in the order in
        // which the passes made them.
        std::stable_sort(findings_.begin(), findings_.end(),
                         [](const DataFinding& a, const DataFinding& b) { return a.line < b.line; });
        return findings_;
    }

private:
    // The three helpers differ just in the severity they record: Warning, Fault or Refusal. None
    // of them returns a verdict or stops the caller.
    void warn(int line, std::string message) { findings_.push_back({line, std::move(message), DataFinding::Warning}); }
    void note(int line, std::string message) { findings_.push_back({line, std::move(message), DataFinding::Fault}); }
    void refuse(int line, std::string message) {
        findings_.push_back({line, std::move(message), DataFinding::Refusal});
    }

    // Turns the index from 0 into the number people count with: index 1 with the name Mage gives
    // "class 2 (Mage)". The name goes through Name150, so the label shows it as the game's records
    // hold it. The index must be that of an existing class.
    std::string classLabel(std::size_t c) const {
        return "class " + std::to_string(c + 1) + " (" + Name150(file_.classes[c].name.text).trimmed() + ")";
    }

    // Reports the failure that ended the reading, if there was one. The other checks look at
    // file_.failure too, so that blocks cut short are not blamed for what was lost with the rest
    // of the file.
    void checkFailure() {
        if (!file_.failure) return;
        const ReadFailure& failure = *file_.failure;
        const bool empty = failure.line == 1 && file_.classes.empty();
        if (failure.kind == ReadFailure::IllegalCharacter) {
            refuse(failure.line, failure.message() +
                                     ": the item is not scrambled; zem-data pack makes the data file from its "
                                     "readable lines");
        } else {
            refuse(failure.line,
                   failure.message() +
                       (empty ? ": the file is empty" : ": the file ends before the end marker of the weapon list"));
        }
    }

    void checkClassCount() {
        // Index kMaxClasses, counted from 0, is the first class too many. One refusal is made, on
        // the line of its name, however many more follow.
        if (file_.classes.size() > kMaxClasses) {
            const std::size_t c = kMaxClasses;
            refuse(file_.classes[c].name.line,
                   classLabel(c) + ": more than " + std::to_string(kMaxClasses) + " classes");
        }
        // An empty list after a failed reading is a result of that failure, which checkFailure has
        // already refused, so it is not refused again here.
        if (file_.classes.empty() && !file_.failure)
            refuse(file_.classListEndLine, "no classes: a game needs at least one");
    }

    // A number of the file: refused when the game's 16-bit numbers cannot hold it.
    void checkNumber(const DataItem& item, std::string_view piece, const std::string& what) {
        // The piece is judged but the whole item is quoted: for the piece 40000 of "9~40000" the
        // message shows "9~40000" and then says that 40000 is outside the range.
        const long long value = readNumber(piece);
        if (fitsInt(value)) return;
        // At plus or minus kFarOutsideSixteenBits the message says "the number" instead of
        // printing the value read.
        const bool far = value == kFarOutsideSixteenBits || value == -kFarOutsideSixteenBits;
        refuse(item.line, what + " " + quoted(item.text) + ": " + (far ? "the number" : std::to_string(value)) +
                              " is outside the 16-bit range (-32768 to 32767)");
    }

    // Runs the checks of one class block, the name first. The block index is passed on instead of
    // the block because labels and the test for a block cut short both need the position in the
    // list.
    void checkClass(std::size_t c) {
        const ClassBlock& block = file_.classes[c];
        const std::string label = classLabel(c);
        if (looksLikeValues(block.name.text)) {
            note(block.name.line, label + ": the class name looks like a value item" + kShiftHint);
        }
        // Compares with each earlier class, so a third class of the same name gets two notes, one
        // for each of the first two. The later class carries the note, and the names are compared
        // trimmed, as they are shown.
        for (std::size_t earlier = 0; earlier < c; ++earlier) {
            if (Name150(file_.classes[earlier].name.text).trimmed() == Name150(block.name.text).trimmed()) {
                note(block.name.line, label + " has the name of class " + std::to_string(earlier + 1) +
                                          "; saved games of that name load as the last one");
            }
        }
        checkEntries(c);
        checkSpells(c);
        checkValues(c);
        checkSeparator(c);
    }

    // A separator may hold any text, but an end marker there is most often
    // the class list's own, taken because the separator before it is missing.
    void checkSeparator(std::size_t c) {
        const DataItem& separator = file_.classes[c].separator;
        if (separator.line == 0) return;
        // The marker is looked for both as the text stands and after unscrambling it, so it is
        // recognised in either form.
        if (separator.text == "*" || unscrambleText(separator.text) == "*") {
            note(separator.line,
                 "the separator after " + classLabel(c) + " is \"*\"; is the separator after the last class missing?");
        }
    }

    // Goes through the whole list without stopping at the first match, so for a repeated name the
    // last weapon is found. That agrees with the note in checkWeapons that battles use the last
    // one. Both sides are compared as Name150.
    std::optional<std::size_t> weaponNamed(std::string_view name) const {
        const Name150 wanted(name);
        std::optional<std::size_t> found;
        for (std::size_t w = 0; w < file_.weapons.size(); ++w) {
            if (Name150(file_.weapons[w].name.text) == wanted) found = w;
        }
        return found;
    }

    void checkEntries(std::size_t c) {
        const ClassBlock& block = file_.classes[c];
        const std::string label = classLabel(c);
        // Refuses the list once, at its first surplus entry. The loop below still goes over the
        // entries beyond the limit, so their own findings are made as well.
        if (block.entries.size() > kMaxItems) {
            refuse(block.entries[kMaxItems].line,
                   label + ": more than " + std::to_string(kMaxItems) + " entries in its item list");
        }
        // hasMelee and hasMissile answer for the whole class after the loop. missileSeen is about
        // order: it tells whether the entry at hand comes after the first missile weapon.
        bool hasMelee = false;
        bool hasMissile = false;
        bool missileSeen = false;
        for (std::size_t n = 0; n < block.entries.size(); ++n) {
            const DataItem& entry = block.entries[n];
            const std::vector<std::string> pieces = splitPieces(entry.text);
            const std::string& name = pieces[0];
            const long long kind = readNumber(pieceAt(pieces, 2));
            const std::string entryLabel = label + ": entry " + std::to_string(n + 1) + " " + quoted(entry.text);
            checkNumber(entry, pieceAt(pieces, 2), label + ": entry " + std::to_string(n + 1));
            // An entry of the wrong shape gets the note on its shape, and the note on an odd kind
            // is kept for entries that are well formed. "Mace" gets the first, "Mace~3" the
            // second.
            if (pieces.size() != 2 || !isCleanNumber(pieces[1])) {
                note(entry.line, entryLabel + " should be a weapon name and a kind, like Mace~1" + kShiftHint);
            } else if (kind != 1 && kind != 2) {
                note(entry.line, entryLabel + " has kind " + std::to_string(kind) +
                                     ", neither melee (1) nor missile (2); the computer never chooses it");
            }
            if (kind == 1) {
                hasMelee = true;
                // Character creation cuts the list at the first entry of kind 2: chooseMeleeWeapon
                // stops there and chooseMissileWeapon offers all the rest. With kinds 1, 2, 1 the
                // third entry is therefore offered as a missile weapon.
                if (missileSeen) {
                    note(entry.line, entryLabel +
                                         " is a melee weapon after the first missile weapon; character creation offers "
                                         "it as a missile weapon");
                }
            }
            if (kind == 2) {
                // With kind 2 in first place chooseMeleeWeapon stops before showing anything, and
                // the player is left with an empty list. A melee weapon further down does not
                // help, so this is a refusal and not a note.
                if (!missileSeen && n == 0) {
                    refuse(
                        entry.line,
                        label +
                            ": its first entry is a missile weapon, so character creation would offer no melee weapon");
                }
                hasMissile = true;
                missileSeen = true;
            }
            // A file cut short has lost weapons and the rest of its last class.
            if (!file_.failure && !weaponNamed(name))
                refuse(entry.line, entryLabel + " names no weapon of the weapon list");
        }
        // After a failed reading the last class may have lost entries, so nothing is concluded
        // from a kind it lacks. The classes before it were read to their end and are judged as
        // usual.
        const bool wholeBlock = !file_.failure || c + 1 < file_.classes.size();
        if (wholeBlock && !hasMelee) refuse(block.name.line, label + " has no melee weapon (no entry of kind 1)");
        if (wholeBlock && !hasMissile) refuse(block.name.line, label + " has no missile weapon (no entry of kind 2)");
    }

    // Makes two checks on each level: whether its words are names of the catalogue, and whether
    // the spells gathered so far still fit into a character's spell text.
    void checkSpells(std::size_t c) {
        const ClassBlock& block = file_.classes[c];
        const std::string label = classLabel(c);
        if (block.spells.size() > kMaxSpellLevels) {
            refuse(block.spells[kMaxSpellLevels].line,
                   label + ": more than " + std::to_string(kMaxSpellLevels) + " spell levels");
        }
        std::string known;
        // Levels beyond kMaxSpellLevels are left out, since the refusal above already covers them.
        for (std::size_t level = 0; level < block.spells.size() && level < kMaxSpellLevels; ++level) {
            const DataItem& spells = block.spells[level];
            for (const UnknownSpell& unknown : unknownSpellNames(spells.text)) {
                note(spells.line, label + ", level " + std::to_string(level + 1) + ": " + quoted(unknown.text) +
                                      " is not a spell of the catalogue" + suggestion(unknown));
            }
            // The text grows from level to level because a character holds the spells of its level
            // and of those below it. Both parts are trimmed before they are joined by a blank, so
            // padding in the file does not count towards the length.
            known = trimBlanks(known) + " " + trimBlanks(spells.text);
            if (known.size() > SpellText::size()) {
                note(spells.line, label + ", level " + std::to_string(level + 1) +
                                      ": the spells up to this level take " + std::to_string(known.size()) +
                                      " characters, more than the " + std::to_string(SpellText::size()) +
                                      " a character can hold");
                known.clear();  // said once
            }
        }
    }

    // A stretch of a level's spell text that no catalogue name covers, and
    // the catalogue name nearest to it, when one is near.
    struct UnknownSpell {
        // The words as the file has them, joined by single blanks and copied, so the finding does
        // not depend on the text that was walked.
        std::string text;
        // Empty when no catalogue name is near enough; distance has a meaning only when this is
        // set.
        std::string_view nearest;
        // Number of letters by which text and nearest differ, with case ignored. 0 with a name in
        // nearest means that they agree but for capitals.
        std::size_t distance = 0;
    };

    static std::string suggestion(const UnknownSpell& unknown) {
        if (unknown.nearest.empty()) return "";
        // The edit distance ignores case while the walk over the names does not, so a text can be
        // unknown and still be at distance 0.
        const bool onlyCase = unknown.distance == 0;
        return "; did you mean " + std::string(unknown.nearest) + "?" +
               (onlyCase ? " (the game reads spell names with their capitals)" : "");
    }

    // The unknown spell names of a level's spell text: its words are walked
    // as the catalogue names them (case counts, the longest name first), and
    // what no name covers is told apart into names by the nearest ones.
    static std::vector<UnknownSpell> unknownSpellNames(std::string_view text) {
        // Known names part the text into stretches. The uncovered words of a stretch are gathered
        // and handed to nameUncovered when the next known name or the end of the text is reached,
        // so a guess never joins words across a known name.
        std::vector<UnknownSpell> unknown;
        std::vector<std::string_view> uncovered;  // the words since the last known name
        std::size_t i = 0;
        while (i < text.size()) {
            if (text[i] == ' ') {
                ++i;
                continue;
            }
            std::size_t longest = 0;
            for (std::string_view name : kSpellNames) {
                // A name must end at a blank or at the end of the text; otherwise a short name
                // would match the beginning of a longer word.
                const bool fits = text.substr(i, name.size()) == name &&
                                  (i + name.size() == text.size() || text[i + name.size()] == ' ');
                // Going on to the longest fit matters where one name begins another: taking the
                // shorter would leave the rest behind as an unknown word.
                if (fits) longest = std::max(longest, name.size());
            }
            if (longest == 0) {
                // find gives npos for the last word, and min turns that into the end of the text.
                const std::size_t end = std::min(text.find(' ', i), text.size());
                uncovered.push_back(text.substr(i, end - i));
                i = end;
            } else {
                nameUncovered(uncovered, unknown);
                i += longest;
            }
        }
        // Words after the last known name have no later name to hand them over, so they are handed
        // over here.
        nameUncovered(uncovered, unknown);
        return unknown;
    }

    // Words no name covers, taken apart into unknown names: from the first
    // word on, the run of words nearest to a catalogue name (of up to one
    // word more than the name, "Fire ball" or "Fireball" for "Ball Of Fire")
    // is one name; a word near none is a name of its own.
    static void nameUncovered(std::vector<std::string_view>& words, std::vector<UnknownSpell>& unknown) {
        // Takes words from the front until none is left. At least one is taken per round, so the
        // loop ends, and words already given to one unknown name are not offered to the next.
        std::size_t at = 0;
        while (at < words.size()) {
            // The result when nothing is near: the word alone, without a suggestion.
            UnknownSpell best{std::string(words[at]), {}, 0};
            std::size_t taken = 1;
            for (std::string_view name : kSpellNames) {
                // Blanks plus one gives the number of words. "Ball Of Fire" has three, so runs of
                // one to four words are compared with it.
                const std::size_t nameWords = static_cast<std::size_t>(std::count(name.begin(), name.end(), ' ')) + 1;
                std::string run;
                for (std::size_t length = 1; length <= nameWords + 1 && at + length <= words.size(); ++length) {
                    run += (length == 1 ? "" : " ") + std::string(words[at + length - 1]);
                    // Texts apart by more letters than a near one may differ in
                    // (a long word of a crafted file) are not measured.
                    const std::size_t most = name.size() / 3;
                    // The limit is a third of the name's length: a name of 12 characters allows 4
                    // differences, so a run of more than 16 cannot be near. Further words only
                    // lengthen the run, which is why the loop ends here instead of going on.
                    if (run.size() > name.size() + most) break;
                    const std::size_t distance = editDistanceIgnoringCase(run, name);
                    const bool near = distance <= most;
                    // The smaller distance wins, and at equal distance the longer run, so that a
                    // split name is not reported in halves. When both are equal, the earlier
                    // catalogue name stays.
                    if (near && (best.nearest.empty() || distance < best.distance ||
                                 (distance == best.distance && length > taken))) {
                        best = {run, name, distance};
                        taken = length;
                    }
                }
            }
            unknown.push_back(std::move(best));
            at += taken;
        }
        // Leaves the list empty for the caller, which gathers the words of the next stretch in the
        // same vector.
        words.clear();
    }

    // How many letters must be put in, left out or changed to turn one text
    // into the other, capitals and small letters alike.
    static std::size_t editDistanceIgnoringCase(std::string_view a, std::string_view b) {
        const auto lower = [](char ch) { return static_cast<char>(std::tolower(static_cast<unsigned char>(ch))); };
        // One row of the usual edit distance table is enough. Before round i, row[j] is the
        // distance between the first i - 1 letters of a and the first j letters of b; row 0 is j,
        // as all j letters have to be put in. For "fir" and "Fire" the last entry ends as 1, the
        // missing "e".
        std::vector<std::size_t> row(b.size() + 1);
        for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
        for (std::size_t i = 1; i <= a.size(); ++i) {
            std::size_t diagonal = row[0];
            row[0] = i;
            for (std::size_t j = 1; j <= b.size(); ++j) {
                // The old row[j] is needed twice, for leaving out a letter now and as the diagonal
                // of the next column, so it is saved before it is overwritten.
                const std::size_t above = row[j];
                const std::size_t change = diagonal + (lower(a[i - 1]) == lower(b[j - 1]) ? 0 : 1);
                // The three ways to get here: leave out a letter of a, put in a letter of b, or
                // change one letter into the other, which costs nothing when they are equal.
                row[j] = std::min({above + 1, row[j - 1] + 1, change});
                diagonal = above;
            }
        }
        return row[b.size()];
    }

    void checkValues(std::size_t c) {
        const ClassBlock& block = file_.classes[c];
        const std::string label = classLabel(c);
        // Goes only as far as the values that were read, so a class cut short is checked on those
        // it has. valueCount must not exceed kClassValueCount, the size of kValueShapes.
        for (int v = 0; v < block.valueCount; ++v) {
            const DataItem& item = block.values[static_cast<std::size_t>(v)];
            const ValueShape& shape = kValueShapes[static_cast<std::size_t>(v)];
            const std::vector<std::string> pieces = splitPieces(item.text);
            const std::string what = label + ": " + shape.what;
            if (shape.range) {
                // Both bounds are tested against 16 bits before the shape is judged, so a number
                // too large is refused even in an item that is also malformed.
                checkNumber(item, pieces[0], what);
                checkNumber(item, pieceAt(pieces, 2), what);
                if (pieces.size() != 2 || !isCleanNumber(pieces[0]) || !isCleanNumber(pieces[1])) {
                    note(item.line, what + " should be two numbers like 9~13, found " + quoted(item.text) + kShiftHint);
                    // The comparisons below need two proper numbers, so a malformed item is left
                    // after its note.
                    continue;
                }
                const long long low = readNumber(pieces[0]);
                const long long high = readNumber(pieces[1]);
                if (low > high)
                    note(item.line, what + " " + quoted(item.text) + " has its low bound above its high bound");
                if (v == kHpRange && low < 0) {
                    note(item.line, what + " " + quoted(item.text) + " can give a character no hit points");
                }
            } else {
                checkNumber(item, item.text, what);
                if (!isCleanNumber(item.text)) {
                    note(item.line, what + " should be one number, found " + quoted(item.text) + kShiftHint);
                    continue;
                }
                if (v == kInitNumber && readNumber(item.text) < 1) {
                    note(item.line, what + " " + quoted(item.text) + " is below 1; initiative rolls run from 1 to it");
                }
            }
        }
        // A character keeps this threshold until its first level; a slot
        // holding a threshold below 1 is not one the game can load again.
        if (block.valueCount > kFirstExpNextNumber) {
            // This repeats no work of the loop: there a threshold such as 0 is a proper number and
            // passes. The fitsInt test keeps a value such as -40000, which checkNumber has
            // refused, from being refused a second time.
            const DataItem& item = block.values[kFirstExpNextNumber];
            const long long threshold = readNumber(item.text);
            if (fitsInt(threshold) && threshold < 1) {
                refuse(item.line, label + ": the experience for level 2 " + quoted(item.text) +
                                      " is below 1; a character saved with it could never be loaded");
            }
        }
        // The loop notes a negative low bound; this looks at the one remaining case in which both
        // bounds are 0.
        const ClassValue hp = kHpRange;
        if (block.valueCount > hp) {
            const DataItem& item = block.values[hp];
            if (readNumber(pieceOf(item.text, 1)) == 0 && readNumber(pieceOf(item.text, 2)) == 0) {
                note(item.line, label + ": the hit points range 0~0 gives a character no hit points");
            }
        }
    }

    void checkWeapons() {
        // As with the classes, the first weapon too many carries the one refusal. The loop below
        // still checks the surplus weapons.
        if (file_.weapons.size() > kMaxWeapons) {
            const WeaponBlock& extra = file_.weapons[kMaxWeapons];
            refuse(extra.name.line, "weapon " + std::to_string(kMaxWeapons + 1) + " (" +
                                        Name150(extra.name.text).trimmed() + "): more than " +
                                        std::to_string(kMaxWeapons) + " weapons");
        }
        // Maps each weapon name to the index of the last weapon seen with it.
        std::map<std::string, std::size_t> seen;
        for (std::size_t w = 0; w < file_.weapons.size(); ++w) {
            const WeaponBlock& weapon = file_.weapons[w];
            const std::string label =
                "weapon " + std::to_string(w + 1) + " (" + Name150(weapon.name.text).trimmed() + ")";
            const std::string key = Name150(weapon.name.text).full();
            if (auto earlier = seen.find(key); earlier != seen.end()) {
                note(weapon.name.line, label + " has the name of weapon " + std::to_string(earlier->second + 1) +
                                           "; battles use the last one");
            }
            // Overwritten even for a repeated name, so a third weapon of the same name is compared
            // with the second: its note says "weapon 2", not "weapon 1".
            seen[key] = w;
            // A tilde separates the pieces of a values item, so one in a name suggests that the
            // names and values have slipped against each other.
            if (weapon.name.text.find('~') != std::string::npos) {
                note(weapon.name.line, label + ": the weapon name looks like a values item" + kShiftHint);
            }
            if (weapon.values.line == 0) continue;  // cut off by the end of the file
            checkWeaponValues(weapon, label);
        }
    }

    void checkWeaponValues(const WeaponBlock& weapon, const std::string& label) {
        const DataItem& item = weapon.values;
        const std::vector<std::string> pieces = splitPieces(item.text);
        // Each of the seven pieces is tested for 16 bits by its name, before the shape is judged.
        // A missing piece is handed over as an empty text.
        for (std::size_t p = 0; p < kWeaponPieces.size(); ++p) {
            checkNumber(item, pieceAt(pieces, p + 1), label + ": the " + kWeaponPieces[p] + " in the values");
        }
        const bool clean = std::all_of(pieces.begin(), pieces.end(), isCleanNumber);
        if (pieces.size() != kWeaponPieces.size() || !clean) {
            note(item.line, label + ": the values should be seven numbers like 0~1~8~8~16~2~1, found " +
                                quoted(item.text) + kShiftHint);
            // Ends here because the tests below read pieces by index up to 6; with fewer than
            // seven pieces they would read past the end of the vector.
            return;
        }
        const auto value = [&](std::size_t p) { return readNumber(pieces[p]); };
        // The roll runs from the floor + 1 to 20. A floor of 19 leaves just the 20, and a floor of
        // 20 would leave nothing to roll.
        if (value(0) < 0 || value(0) > 19)
            note(item.line, label + ": the roll floor should be 0 to 19 (the roll runs from it + 1 to 20)");
        if (value(1) > value(2)) note(item.line, label + ": the damage range has its low bound above its high bound");
        if (value(3) > value(4)) note(item.line, label + ": the critical range has its low bound above its high bound");
        if (value(6) < 1) note(item.line, label + ": the weapon makes no attack (attacks below 1)");
        warnOfLongAttacks(item.line, label, value(6));
    }

    // Every swing pauses a third of a second, and a hit (a natural 20 always
    // hits) a third more: many attacks keep the players waiting, though the
    // game plays them.
    void warnOfLongAttacks(int line, const std::string& label, long long attacks) {
        // Up to 10 attacks nothing is said. From 11 to 90 the message gives the count alone, and
        // from 91 on it adds the longest pause.
        constexpr long long kManyAttacks = 10;
        constexpr long long kMinuteInThirds = 180;
        if (attacks <= kManyAttacks) return;
        std::string message = label + ": " + std::to_string(attacks) + " attacks per attack action, more than " +
                              std::to_string(kManyAttacks);
        // Counted in thirds of a second, two for a swing that hits, so the arithmetic stays in
        // whole numbers. 91 attacks make 182 thirds, and (182 + 2) / 3 rounds up to 61 seconds.
        const long long longestThirds = 2 * attacks;
        if (longestThirds > kMinuteInThirds) {
            message += "; when every swing hits, one attack action pauses for " +
                       std::to_string((longestThirds + 2) / 3) + " seconds, more than a minute";
        }
        // The one finding recorded as a Warning: the game can play such a weapon, it is only slow.
        warn(line, message);
    }

    // An item that unscrambles to a control character or past the printable
    // ones was not written by packing readable text.
    void checkCharacters() {
        const auto printable = [](const DataItem& item) {
            return std::all_of(item.text.begin(), item.text.end(), [](char ch) {
                // Without the cast a byte above 127 could turn negative where char is signed, and
                // would then be taken for a low code.
                const int code = static_cast<unsigned char>(ch);
                return code >= 32 && code <= 126;
            });
        };
        const auto look = [&](const DataItem& item) {
            // Makes one note per item, however many such characters it holds. The message adds
            // kScrambleOffset to both limits, so that they are the codes found in the scrambled
            // file.
            if (item.line != 0 && !printable(item)) {
                note(item.line, "the item holds a character that is not printable (scrambled from a code below " +
                                    std::to_string(32 + kScrambleOffset) + " or above " +
                                    std::to_string(126 + kScrambleOffset) + ")");
            }
        };
        // The separators are not looked at, as they may hold any text.
        for (const ClassBlock& block : file_.classes) {
            look(block.name);
            for (const DataItem& item : block.entries) look(item);
            for (const DataItem& item : block.spells) look(item);
            for (int v = 0; v < block.valueCount; ++v) look(block.values[static_cast<std::size_t>(v)]);
        }
        for (const WeaponBlock& weapon : file_.weapons) {
            look(weapon.name);
            look(weapon.values);
        }
    }

    // The creation lists: one row each, and a one-letter key for every entry.
    void checkClassList() {
        // Names and lines are filled side by side, so entry i of one belongs to entry i of the
        // other; checkCreationList relies on that to place its notes.
        std::vector<std::string> classNames;
        std::vector<int> classLines;
        for (std::size_t c = 0; c < file_.classes.size() && c < kMaxClasses; ++c) {
            classNames.push_back(Name150(file_.classes[c].name.text).trimmed());
            classLines.push_back(file_.classes[c].name.line);
        }
        checkCreationList("the class list", classNames, classLines);
        for (std::size_t c = 0; c < file_.classes.size() && c < kMaxClasses; ++c) {
            const ClassBlock& block = file_.classes[c];
            std::vector<std::string> melee, missile;
            std::vector<int> meleeLines, missileLines;
            // Once set it stays set, which gives the same cut as character creation: entries
            // before the first one of kind 2 are the melee list, and everything from there on is
            // the missile list, whatever its kind.
            bool missilePart = false;
            for (std::size_t n = 0; n < block.entries.size() && n < kMaxItems; ++n) {
                const DataItem& entry = block.entries[n];
                if (readNumber(pieceOf(entry.text, 2)) == 2) missilePart = true;
                (missilePart ? missile : melee).push_back(Name150(pieceOf(entry.text, 1)).trimmed());
                (missilePart ? missileLines : meleeLines).push_back(entry.line);
            }
            checkCreationList(classLabel(c) + ": the melee list", melee, meleeLines);
            checkCreationList(classLabel(c) + ": the missile list", missile, missileLines);
        }
    }

    void checkCreationList(const std::string& what, const std::vector<std::string>& names,
                           const std::vector<int>& lines) {
        // An empty list has no line to carry a note, and lines.front() below needs at least one
        // entry.
        if (names.empty()) return;
        std::string usedKeys;
        for (std::size_t i = 0; i < names.size(); ++i) {
            // Keys depend on those already given out, so the names have to pass in the order of
            // the screen with the same usedKeys throughout, as showEntry does in character
            // creation.
            const std::string hot = hotKeyFor(usedKeys, names[i]);
            // A "~" in the result means a pair of letters and an empty result means no key at all.
            // showEntry displays such an entry but stores no key for it, so it cannot be chosen.
            if (hot.find('~') != std::string::npos || hot.empty()) {
                note(lines[i], what + ": " + quoted(names[i]) +
                                   (hot.empty() ? " gets no hot key" : " would need a two-letter hot key") +
                                   ", which the creation prompts cannot take");
            }
        }
        // The list is printed with a ", " after every entry before the last
        // one becomes ")", so that trailing blank needs its column too.
        const std::size_t printed = creationListText(names).size() + 1;
        // Fighter and Mage give "(Fighter, Mage)", 15 characters, and 16 columns with the blank. A
        // list of exactly 80 columns still fits.
        if (printed > 80) {
            note(lines.front(), what + " " + creationListText(names) + " takes " + std::to_string(printed) +
                                    " columns of row 4 (with the blank after its last entry), more than 80");
        }
    }

    // A reference, not a copy: checkDataFile makes the Checker and runs it within one expression,
    // while the file is still there.
    const DataFileText& file_;
    std::vector<DataFinding> findings_;
};

}  // namespace

// Builds the list as closeList leaves it on the screen, without the hot key colours. No names give
// "()".
std::string creationListText(const std::vector<std::string>& names) {
    std::string text = "(";
    for (std::size_t i = 0; i < names.size(); ++i) text += (i == 0 ? "" : ", ") + names[i];
    return text + ")";
}

std::vector<DataFinding> checkDataFile(const DataFileText& file) { return Checker(file).run(); }

// Puts the place before the message, in the form name:12: message.
std::string onLine(std::string_view fileName, int line, std::string_view message) {
    return std::string(fileName) + ":" + std::to_string(line) + ": " + std::string(message);
}

}  // namespace zem
