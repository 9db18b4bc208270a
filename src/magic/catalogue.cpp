#include "magic/catalogue.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <string>
#include <string_view>

#include "combat/tactics.h"
#include "console/prompt.h"
#include "console/status.h"
#include "core/records/game.h"
#include "core/records/spell_names.h"

namespace zem {

namespace {

using SpellMenuMemo = GameState::SpellMenuMemo;
using SpellListing = GameState::SpellListing;
using SpellListings = GameState::SpellListings;

constexpr int kFirstListRow = 3;
constexpr int kListColumns[3] = {1, 26, 51};
// The computer's choice is asked again only while it names a spell it does
// not know; that cannot go on for long, and a computer that somehow keeps
// doing so gives up casting like one that found nothing to cast.
constexpr int kComputerChoiceLimit = 1000;

bool isExit(const SpellEntry& entry) { return entry.name == "Exit"; }

static_assert(std::tuple_size<decltype(SpellListing::keys)>::value == kCatalogueSize);
static_assert(std::tuple_size<decltype(SpellListing::rows)>::value * 3 >= kCatalogueSize);
static_assert(std::tuple_size<decltype(SpellListing::Row::chars)>::value == Screen::kColumns);
static_assert(std::tuple_size<decltype(SpellListing::Row::colours)>::value == Screen::kColumns);
static_assert(kCatalogueSize <= 32, "one bit per entry");

constexpr std::array<int, kCatalogueSize> kCostValues = [] {
    std::array<int, kCatalogueSize> values{};
    for (std::size_t i = 0; i < values.size(); ++i) values[i] = costValue(kSpellCatalogue[i].cost);
    return values;
}();

// The spells (Exit aside) whose shown cost is at most the spell points, one
// bit each, for spell points of 0 to 31; every cost lies within.
constexpr int kMostCostShown = 31;
constexpr std::array<std::uint32_t, kMostCostShown + 1> kAffordable = [] {
    std::array<std::uint32_t, kMostCostShown + 1> masks{};
    for (int sp = 0; sp <= kMostCostShown; ++sp) {
        for (std::size_t i = 0; i + 1 < kSpellCatalogue.size(); ++i) {
            if (kCostValues[i] <= sp) masks[static_cast<std::size_t>(sp)] |= std::uint32_t{1} << i;
        }
    }
    return masks;
}();
static_assert(std::all_of(kCostValues.begin(), kCostValues.end(), [](int cost) { return cost >= 0 && cost <= kMostCostShown; }));

std::uint32_t affordableSpells(Int sp) {
    if (sp < 0) return 0;
    return kAffordable[static_cast<std::size_t>(std::min<int>(sp, kMostCostShown))];
}

// Finds the spells (Exit aside) a spell text names, one bit per entry.
constexpr SpellNameFinder kSpellFinder{[] {
    std::array<std::string_view, kCatalogueSize - 1> names{};
    for (std::size_t i = 0; i < names.size(); ++i) names[i] = kSpellCatalogue[i].name;
    return names;
}()};
static_assert(kSpellFinder.holdsItsRules());

std::uint32_t spellsNamedIn(std::string_view text) { return kSpellFinder.namedIn(text); }

// One bit per catalogue entry the caster knows. What was found is kept with
// the spell text it was found in, and found anew once that text changes.
std::uint32_t knownSpells(SpellMenuMemo& memo, const Combatant& caster) {
    const std::string& text = caster.spells.full();
    if (memo.knownFilled && std::string_view(memo.spellText.data(), memo.spellText.size()) == text) return memo.known;
    memo.known = spellsNamedIn(text);
    text.copy(memo.spellText.data(), memo.spellText.size());
    memo.knownFilled = true;
    return memo.known;
}

// One bit per entry the menu lists: a spell the caster knows and can pay the
// shown cost of, and Exit.
std::uint32_t listedEntries(std::uint32_t known, const Combatant& caster) {
    const std::uint32_t exit = std::uint32_t{1} << (kCatalogueSize - 1);
    return exit | (known & affordableSpells(caster.sp));
}

// The listed entries' keys in listing order, each against the keys given
// before it.
void giveKeys(SpellListing& listing, std::uint32_t listed) {
    listing.keys = {};
    std::array<char, 3 * kCatalogueSize> used{};
    std::size_t usedLength = 0;
    for (std::size_t i = 0; i < kSpellCatalogue.size(); ++i) {
        if ((listed >> i & 1) == 0) continue;
        const std::string_view name = kSpellCatalogue[i].name;
        const HotKey key = freeHotKey({used.data(), usedLength}, name);
        if (key.length == 0) continue;
        listing.keys[i] = {static_cast<std::uint8_t>(key.position), static_cast<std::uint8_t>(key.length)};
        used[usedLength++] = '~';
        for (std::size_t k = 0; k < key.length; ++k) used[usedLength++] = name[key.position - 1 + k];
    }
}

HotKey keyOf(const SpellListing& listing, std::size_t entry) {
    return {listing.keys[entry][0], listing.keys[entry][1]};
}

// A short text put together in place, without memory of its own to ask for.
template <std::size_t N>
struct FixedBuffer {
    std::array<char, N> chars{};
    std::size_t length = 0;
    constexpr void add(std::string_view part) {
        const std::size_t n = std::min(part.size(), chars.size() - length);
        part.copy(chars.data() + length, n);
        length += n;
    }
    constexpr operator std::string_view() const { return {chars.data(), length}; }  // NOLINT: a text to print
};

// "Slow (2-8)": the name and the cost the menu shows.
using EntryText = FixedBuffer<32>;

constexpr EntryText entryText(const SpellEntry& entry) {
    EntryText text;
    text.add(entry.name);
    text.add(" (");
    text.add(entry.cost);
    text.add(")");
    return text;
}

// The menu's prompt script: "LNPZ!", the used keys and "~E". A full menu's
// keys take 75 characters.
using MenuScript = FixedBuffer<128>;

MenuScript menuScript(std::string_view usedKeys) {
    MenuScript script;
    script.add("LNPZ!");
    script.add(usedKeys);
    script.add("~E");
    return script;
}

constexpr std::array<EntryText, kCatalogueSize> kEntryTexts = [] {
    std::array<EntryText, kCatalogueSize> texts{};
    for (std::size_t i = 0; i < texts.size(); ++i) texts[i] = entryText(kSpellCatalogue[i]);
    return texts;
}();

// Every entry's text fits its room and none ends in the ";" that would keep a
// menu line open, so an entry is printed as menuLine would print it; nor in
// a blank, which finding names in a spell text relies on. Each ends before
// the next entry's column, so a row is its entries side by side.
static_assert([] {
    for (const SpellEntry& entry : kSpellCatalogue) {
        if (entry.name.empty() || entry.name.back() == ';' || entry.name.back() == ' ') return false;
        if (entry.name.size() + entry.cost.size() + 3 > EntryText{}.chars.size()) return false;
        if (entry.name.size() + entry.cost.size() + 3 > static_cast<std::size_t>(kListColumns[1] - kListColumns[0])) {
            return false;
        }
    }
    return kListColumns[1] - kListColumns[0] == kListColumns[2] - kListColumns[1] &&
           kListColumns[2] - 1 + (kListColumns[1] - kListColumns[0]) <= Screen::kColumns;
}());

// The computer's choice numbers the spells its own way: by catalogue entry,
// the choice's bit for it; and the same for every byte of a set of entries,
// so that a set is turned over four bytes at a time.
constexpr std::array<std::uint32_t, kCatalogueSize> kChoiceBitOfEntry = [] {
    std::array<std::uint32_t, kCatalogueSize> bits{};
    for (std::size_t i = 0; i + 1 < kSpellCatalogue.size(); ++i) {
        for (std::size_t k = 0; k < kChoiceSpellNames.size(); ++k) {
            if (kChoiceSpellNames[k] == kSpellCatalogue[i].name) bits[i] = std::uint32_t{1} << k;
        }
    }
    return bits;
}();
static_assert(kChoiceSpellNames.size() + 1 == kSpellCatalogue.size() &&
                  std::all_of(kChoiceBitOfEntry.begin(), kChoiceBitOfEntry.end() - 1, [](std::uint32_t bit) { return bit != 0; }),
              "the choice names every spell of the catalogue");
constexpr std::array<std::array<std::uint32_t, 256>, 4> kChoiceBitsOfBytes = [] {
    std::array<std::array<std::uint32_t, 256>, 4> tables{};
    for (std::size_t b = 0; b < tables.size(); ++b) {
        for (std::size_t v = 0; v < 256; ++v) {
            for (std::size_t bit = 0; bit < 8 && 8 * b + bit + 1 < kSpellCatalogue.size(); ++bit) {
                if ((v >> bit & 1) != 0) tables[b][v] |= kChoiceBitOfEntry[8 * b + bit];
            }
        }
    }
    return tables;
}();

std::uint32_t choiceSpellsOf(std::uint32_t entries) {
    return kChoiceBitsOfBytes[0][entries & 0xff] | kChoiceBitsOfBytes[1][entries >> 8 & 0xff] |
           kChoiceBitsOfBytes[2][entries >> 16 & 0xff] | kChoiceBitsOfBytes[3][entries >> 24 & 0xff];
}

// One entry put into its row as a menu line with its key's letters hot,
// without spelling the key out as a hot list to be read back.
void addEntry(SpellListing::Row& row, int column, std::string_view text, HotKey key) {
    const std::size_t start = static_cast<std::size_t>(column - 1);
    text.copy(row.chars.data() + start, text.size());
    row.length = start + text.size();
    if (key.length > 0 && key.position >= 1 && key.position <= text.size()) {
        row.colours[start + key.position - 1] = Screen::kWhite;
        if (key.length == 2 && key.position + 1 <= text.size()) row.colours[start + key.position] = Screen::kWhite;
    }
}

// The rows of a listing: the spells three to a row, each with its key.
void layOutRows(SpellListing& listing, std::uint32_t listed) {
    for (SpellListing::Row& row : listing.rows) {
        row.chars.fill(' ');
        row.colours.fill(Screen::kLightGrey);
    }
    std::size_t row = 0;
    int slot = 0;
    for (std::uint32_t rest = listed; rest != 0; rest &= rest - 1) {
        const auto i = static_cast<std::size_t>(std::countr_zero(rest));
        const std::string_view text = isExit(kSpellCatalogue[i]) ? kSpellCatalogue[i].name : kEntryTexts[i];
        addEntry(listing.rows[row], kListColumns[slot], text, keyOf(listing, i));
        if (isExit(kSpellCatalogue[i])) break;
        if (++slot == 3) {
            slot = 0;
            ++row;
        }
    }
    listing.rowCount = row + 1;
}

// The listing of these entries: one kept from an earlier menu, most often
// the caster's last, or one worked out now in the place of the oldest kept.
const SpellListing& listingOf(SpellListings& kept, std::size_t& lastPlace, std::uint32_t listed) {
    if (kept.listed[lastPlace] == listed) return kept.listings[lastPlace];
    for (std::size_t place = 0; place < kept.listed.size(); ++place) {
        if (kept.listed[place] == listed) {
            lastPlace = place;
            return kept.listings[place];
        }
    }
    const std::size_t place = kept.next;
    kept.next = (place + 1) % kept.listed.size();
    SpellListing& listing = kept.listings[place];
    giveKeys(listing, listed);
    layOutRows(listing, listed);
    kept.listed[place] = listed;
    lastPlace = place;
    return listing;
}

// Lists the spells from row 3 down. The message area was cleared just
// before, so a row written whole from column 1, its blanks between entries
// included, ends as its entries printed one by one at their columns would
// leave it; so do the cursor, at the start of the row below, and the colour,
// light grey as after a menu line.
void listSpells(Screen& screen, const SpellListing& listing) {
    for (std::size_t r = 0; r < listing.rowCount; ++r) {
        const SpellListing::Row& row = listing.rows[r];
        const int at = kFirstListRow + static_cast<int>(r);
        screen.writeColouredAt(at, 1, {row.chars.data(), row.length}, row.colours.data());
    }
    screen.locate(kFirstListRow + static_cast<int>(listing.rowCount) - 1, 1);
    screen.newLine();
    screen.setColour(Screen::kLightGrey);
}

// The used-key text of the listing: "~" and each key in listing order.
void writeUsedKeys(const SpellListing& listing, std::string& usedKeys) {
    usedKeys.clear();
    usedKeys.reserve(3 * kCatalogueSize);  // room for every key of a full menu
    for (std::size_t i = 0; i < kSpellCatalogue.size(); ++i) {
        const HotKey key = keyOf(listing, i);
        if (key.length == 0) continue;
        usedKeys += '~';
        usedKeys += kSpellCatalogue[i].name.substr(key.position - 1, key.length);
    }
}

// The first listed spell whose key letters are the answer; any other answer
// leaves the menu.
std::string_view spellAnswered(const SpellListing& listing, std::string_view answer) {
    for (std::size_t i = 0; i + 1 < kSpellCatalogue.size(); ++i) {
        const HotKey key = keyOf(listing, i);
        if (key.length == 0) continue;
        const std::string_view letters = kSpellCatalogue[i].name.substr(key.position - 1, key.length);
        if (sameIgnoringCase(letters, answer)) return kSpellCatalogue[i].name;
    }
    return "Exit";
}

// The menu has just read the caster's spell text; the choice is handed what
// it found, as nothing between changes that text.
std::string_view computerChoice(Game& game, std::uint32_t knownEntries) {
    pause(game, 2);
    const Int self = game.state.turnPlayer;
    const std::uint32_t known = choiceSpellsOf(knownEntries);
    for (int asked = 0; asked < kComputerChoiceLimit; ++asked) {
        const SpellChosen chosen = chooseKnownSpellFor(game, self, known);
        if (chosen.known || chosen.name == "Exit") return chosen.name;  // Exit is never known
    }
    game.fighter(self).sp = 0;
    return "Exit";
}

}  // namespace

std::string_view chooseSpell(Game& game) {
    GameState& s = game.state;
    clearMessages(game);
    printPlayerLine(game, s.turnPlayer);
    game.screen.newLine();

    SpellMenuMemo& memo = s.spellMenus.at(static_cast<std::size_t>(s.turnPlayer));
    const Combatant& caster = game.fighter(s.turnPlayer);
    const std::uint32_t known = knownSpells(memo, caster);
    const std::uint32_t listed = listedEntries(known, caster);
    const SpellListing& listing = listingOf(s.spellListings, memo.listingPlace, listed);
    listSpells(game.screen, listing);
    game.screen.newLine();
    game.screen.print(game.nameOf(s.turnPlayer));
    game.screen.print("? ");

    const bool human = !computerPlays(s, s.turnPlayer);
    if (!human) return computerChoice(game, known);
    // Every listed spell's key, then E, which is always accepted.
    writeUsedKeys(listing, s.spellMenuKeys);
    const std::string answer = prompt(game, menuScript(s.spellMenuKeys));
    return spellAnswered(listing, answer);
}

}  // namespace zem
