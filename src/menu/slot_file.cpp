// The saved-game slot files: one read and checked, its line in the dialogs,
// and one written in a single step.
#include "menu/slot_file.h"

#include <algorithm>
#include <array>
#include <system_error>

#include "console/prompt.h"
#include "core/records/game.h"
#include "core/records/numtext.h"
#include "data/data_file.h"
#include "data/items.h"
#include "data/scramble.h"

namespace zem {

namespace {

// The game writes no number item longer than "-32768" or " 32767"; the
// width is a little more, for a number written by hand.
constexpr std::size_t kLongestNumberItem = 7;

// The items of a slot file, in their order, and their names, as rows.
// clang-format off
enum Item {
    // The values count from 0 and index items_, lines_ and kItemNames, so they must keep the order
    // in which slotFileText writes its lines. An item moved here alone would be read into the
    // wrong field.
    kName, kClass, kLevel, kHp, kSp, kToHit, kToSave,
    kToCast, kInit, kMelee, kMissile, kSpells, kExp, kExpNext
};

// A list that is too short would still compile and leave null pointers at its end, which must not
// reach the std::string made from a name.
constexpr std::array<const char*, kSlotItemCount> kItemNames{
    "the name", "the class", "the level", "the hit points", "the spell points", "the to-hit value",
    "the saving value", "the casting value", "the initiative", "the melee weapon position",
    "the missile weapon position", "the spells", "the experience", "the experience for the next level"};
// clang-format on

bool printable(std::string_view text) {
    // Bytes from 128 up fail whether char is signed or not, being either below 32 or above 126. An
    // empty text passes.
    return std::all_of(text.begin(), text.end(), [](char ch) { return ch >= 32 && ch <= 126; });
}

std::string inQuotes(std::string_view text) { return "\"" + std::string(text) + "\""; }

// The last class whose name matches counts; 0 when none does.
Int classNamed(const GameState& state, const std::string& name) {
    Int found = 0;
    const int count = std::clamp<int>(state.classCount, 0, kMaxClasses);
    for (int c = 1; c <= count; ++c) {
        // Classes count from 1, which leaves 0 free to mean no match. Blanks are trimmed on both
        // sides of the comparison, because recordOf takes the class name at its full stored width.
        if (state.classes[c].className.trimmed() == trimBlanks(name)) found = static_cast<Int>(c);
    }
    return found;
}

// Reads and checks one slot file's contents, noting on its line every
// reason the game could not load it.
class SlotChecker {
public:
    // The class table is borrowed and must outlive the checker. With a null pointer, checkClass is
    // skipped: the class name and weapon positions go unchecked and classId is not looked up.
    explicit SlotChecker(const GameState* classes) : classes_(classes) {}

    // Checks in stages, each relying on the one before: the numbers need all the items, and the
    // character needs numbers in range. A stage notes everything it finds before the run stops.
    // Findings pile up in check_, so a checker serves for one run only.
    SlotCheck run(std::string contents) {
        if (contents.size() > kLargestSlotFile) {
            check_.findings.push_back({1, "the file takes " + std::to_string(contents.size()) +
                                              " bytes, more than the " + std::to_string(kLargestSlotFile) +
                                              " a slot may take"});
            return damaged();
        }
        if (!readItems(std::move(contents))) return damaged();
        readNumbers();
        if (!check_.findings.empty()) return damaged();
        // An empty name with no hit points is a slot that holds no character.
        if (record().name.empty() && record().hp <= 0) return {SlotState::Empty, {}, {}};
        // Reached only after the return for an empty slot, since this check reports hit points of
        // 0 or below as damage.
        checkCharacter();
        if (!check_.findings.empty()) return damaged();
        check_.state = SlotState::Holding;
        return check_;
    }

private:
    SlotRecord& record() { return check_.record; }
    void note(Item item, std::string message) { check_.findings.push_back({lines_[item], std::move(message)}); }

    // The findings in the order of the file's lines.
    SlotCheck damaged() {
        std::vector<SlotFinding>& findings = check_.findings;
        // The checks do not go in file order: checkClass notes a weapon position before
        // checkCharacter comes to the level. A stable sort keeps findings on the same line in the
        // order they were made.
        std::stable_sort(findings.begin(), findings.end(),
                         [](const auto& a, const auto& b) { return a.line < b.line; });
        // The record is left blank, so that no half-read character leaves with a damaged slot.
        return {SlotState::Damaged, {}, std::move(findings)};
    }

    // The fourteen items unscrambled; false when there are fewer, or one
    // holds a character that was never scrambled.
    bool readItems(std::string contents) {
        ItemReader reader(std::move(contents));
        for (std::size_t i = 0; i < kSlotItemCount; ++i) {
            const auto stored = reader.next();
            if (!stored) {
                const int line = i == 0 ? 1 : lines_[i - 1] + 1;
                check_.findings.push_back({line, "Input past end of file: the file ends after " + std::to_string(i) +
                                                     " items; a slot holds " + std::to_string(kSlotItemCount)});
                return false;
            }
            // Stored before the item is judged, because note looks the line up here.
            lines_[i] = reader.line();
            auto plain = unscrambleText(*stored);
            if (!plain) {
                note(static_cast<Item>(i),
                     "Illegal function call: " + std::string(kItemNames[i]) + " is not scrambled");
            } else if (!printable(*plain)) {
                note(static_cast<Item>(i), std::string(kItemNames[i]) + " holds a character that is not printable");
            } else {
                items_[i] = std::move(*plain);
            }
        }
        // The loop goes on past a bad item so that all of them are noted, but their entries in
        // items_ stay empty; false keeps readNumbers from reading those.
        return check_.findings.empty();
    }

    // Every number as the data file's are read, within 16 bits and no
    // longer than the game writes it.
    void readNumbers() {
        SlotRecord& r = record();
        r.name = items_[kName];
        r.className = items_[kClass];
        r.levelItem = items_[kLevel];
        r.spells = items_[kSpells];
        const std::pair<Item, Int*> numbers[] = {
            {kLevel, &r.level},           {kHp, &r.hp},         {kSp, &r.sp},          {kToHit, &r.toHit},
            {kToSave, &r.toSave},         {kToCast, &r.toCast}, {kInit, &r.init},      {kMelee, &r.meleeWeapon},
            {kMissile, &r.missileWeapon}, {kExp, &r.exp},       {kExpNext, &r.expNext}};
        for (const auto& [item, field] : numbers) {
            const std::string& text = items_[item];
            const long long value = readNumber(text);
            const std::string what = kItemNames[item];
            // Length is tested first, so an item gets one finding at most: "00000012" is noted for
            // its 8 characters although its value is 12, and "40000" for its range. The field is
            // set even then, but run drops the record.
            if (text.size() > kLongestNumberItem) {
                note(item, what + " takes " + std::to_string(text.size()) + " characters, more than the " +
                               std::to_string(kLongestNumberItem) + " of any number the game writes");
            } else if (value < -32768 || value > 32767) {
                note(item, what + " " + inQuotes(text) + " is outside the 16-bit range (-32768 to 32767)");
            }
            *field = toInt(value);
        }
    }

    // A character the game can play: a name a player can type, a known
    // class, weapon positions inside its list, and values the game itself
    // would have written.
    void checkCharacter() {
        SlotRecord& r = record();
        if (r.name.size() > kMaxLineLength) {
            note(kName, "the name takes " + std::to_string(r.name.size()) + " characters, more than the " +
                            std::to_string(kMaxLineLength) + " a player can type");
        }
        if (classes_ != nullptr) checkClass();
        if (r.level < 0) note(kLevel, "the level " + inQuotes(items_[kLevel]) + " is below 0");
        if (r.hp <= 0) note(kHp, "the hit points " + inQuotes(items_[kHp]) + " leave the character no hit points");
        if (r.exp < 0) note(kExp, "the experience " + inQuotes(items_[kExp]) + " is below 0");
        if (r.expNext <= 0) {
            note(kExpNext, "the experience for the next level " + inQuotes(items_[kExpNext]) + " is below 1");
        }
    }

    void checkClass() {
        SlotRecord& r = record();
        r.classId = classNamed(*classes_, r.className);
        // The positions can only be judged against a known class's list, so an unknown class ends
        // the check here.
        if (r.classId == 0) {
            note(kClass, "the class " + inQuotes(trimBlanks(r.className)) + " is not a class of the data file");
            return;
        }
        const int items = std::clamp<int>(classes_->itemCount[r.classId], 0, kMaxItems);
        for (const auto& [item, position] : {std::pair{kMelee, r.meleeWeapon}, std::pair{kMissile, r.missileWeapon}}) {
            // Positions count from 1: in a list of 5 items, 5 passes while 0 and 6 are noted. A
            // class without items accepts no position.
            if (position < 1 || position > items) {
                note(item, std::string(kItemNames[item]) + " " + inQuotes(items_[item]) +
                               " is outside the list of class " + inQuotes(trimBlanks(r.className)) + " (1 to " +
                               std::to_string(items) + ")");
            }
        }
    }

    const GameState* classes_;
    std::array<std::string, kSlotItemCount> items_;
    std::array<int, kSlotItemCount> lines_{};
    SlotCheck check_;
};

// The quotes go on after scrambling, so they stay readable as the item's limits.
std::string quotedLine(std::string_view item) { return "\"" + scrambleText(item) + "\"\r\n"; }

}  // namespace

std::string slotFileName(int slot) { return "zem.sv" + std::to_string(slot); }

std::filesystem::path slotPath(const Game& game, int slot) { return game.folder / slotFileName(slot); }

SlotCheck checkSlotText(const GameState* classes, std::string contents) {
    return SlotChecker(classes).run(std::move(contents));
}

// A file that is not there is an empty slot, while one that readRegularFile refuses counts as
// damaged. The findings are dropped here; a caller that needs the reasons has to use
// checkSlotText.
SlotReading readSlot(const GameState& state, const std::filesystem::path& path) {
    FileReading reading = readRegularFile(path, kLargestSlotFile);
    if (reading.outcome == FileReading::Missing) return {SlotState::Empty, {}};
    if (reading.outcome == FileReading::Refused) return {SlotState::Damaged, {}};
    SlotCheck check = checkSlotText(&state, std::move(reading.contents));
    return {check.state, std::move(check.record)};
}

std::string slotLine(int slot, const SlotReading& reading, SlotLineForm form) {
    const std::string number = std::to_string(slot) + " - ";
    switch (reading.state) {
        case SlotState::Empty: return number + "(empty)";
        case SlotState::Damaged: return number + "(damaged)";
        case SlotState::Holding: break;
    }
    // levelItem is shown as it stands, with any blank it starts with. A level of " 5" gives "lvl
    // 5" in the Save form, which adds no blank of its own, and two blanks in the other form.
    const SlotRecord& r = reading.record;
    return number + r.name + " (" + trimBlanks(r.className) + (form == SlotLineForm::Save ? " lvl" : " lvl ") +
           r.levelItem + ")";
}

SlotRecord recordOf(Game& game, int who) {
    const Combatant& c = game.fighter(who);
    SlotRecord r;
    const std::string& name = game.nameOf(who);
    // Drops leading blanks, so "  Ann" becomes "Ann". For a name that is empty or all blanks the
    // search gives npos, and the min turns that into the name's length, so substr returns an empty
    // text and does not throw.
    r.name = name.substr(std::min(name.find_first_not_of(' '), name.size()));
    // Guards the index into classes; a classId out of range is stored with a blank class name.
    const bool known = c.classId >= 0 && c.classId <= kMaxClasses;
    r.className = known ? game.state.classes[c.classId].className.full() : Name150().full();
    r.classId = c.classId;
    r.level = c.level;
    r.levelItem = numberText(c.level);
    r.hp = c.hp;
    r.sp = c.sp;
    r.toHit = c.toHit;
    r.toSave = c.toSave;
    r.toCast = c.toCast;
    r.init = c.init;
    r.meleeWeapon = c.meleeWeapon;
    r.missileWeapon = c.missileWeapon;
    r.spells = c.spells.full();
    r.exp = c.exp;
    r.expNext = c.expNext;
    return r;
}

// Writes the fourteen items in the order of the Item enum: name and class, nine numbers, the
// spells, then the two experience values. SlotChecker finds items by position alone, so both sides
// must change together.
std::string slotFileText(const SlotRecord& r) {
    std::string text = quotedLine(r.name) + quotedLine(Name150(r.className).full());
    for (Int value : {r.level, r.hp, r.sp, r.toHit, r.toSave, r.toCast, r.init, r.meleeWeapon, r.missileWeapon}) {
        text += quotedLine(numberText(value));
    }
    text += quotedLine(SpellText(r.spells).full());
    text += quotedLine(numberText(r.exp)) + quotedLine(numberText(r.expNext));
    return text;
}

// Expects a record from a slot found to be Holding, checked against the class table, because the
// class is taken from classId and className is not looked at. loadedCount is left to the caller.
void putIntoCombatant(Game& game, int who, const SlotRecord& r) {
    Combatant& c = game.fighter(who);
    game.nameOf(who) = r.name;
    c.classId = r.classId;
    c.level = r.level;
    c.hp = r.hp;
    c.sp = r.sp;
    c.toHit = r.toHit;
    c.toSave = r.toSave;
    c.toCast = r.toCast;
    c.init = r.init;
    c.meleeWeapon = r.meleeWeapon;
    c.missileWeapon = r.missileWeapon;
    c.spells = r.spells;
    c.exp = r.exp;
    c.expNext = r.expNext;
}

SlotStorage systemStorage() { return systemFileStorage(); }

// The caller picks the file operations through storage, with systemStorage giving the system's
// own. A failure comes back only as the returned code.
std::error_code writeSlotFile(const std::filesystem::path& path, const std::string& contents,
                              const SlotStorage& storage) {
    return writeFileWhole(path, contents, storage);
}

}  // namespace zem
