#include "magic/catalogue.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <string>

#include "combat/tactics.h"
#include "console/prompt.h"
#include "console/status.h"
#include "core/game.h"

namespace zem {

const std::array<SpellEntry, kCatalogueSize> kSpellCatalogue{{
    {"Regeneration", "4"},  {"Chain Lightning", "7"}, {"Drain", "6"},        {"Leech", "6"},
    {"Bolt", "2"},          {"Slow", "2-8"},          {"Backlash", "7"},     {"Lightning Strike", "7"},
    {"Protection", "3-12"}, {"Spell Drain", "8"},     {"Ball Of Fire", "7"}, {"Shield", "2-8"},
    {"Transmute", "1"},     {"Evade", "2-8"},         {"Stop", "9"},         {"Reflect", "10"},
    {"Magic Flares", "9"},  {"Diffuse", "2-8"},       {"Immune", "2-8"},     {"Wind", "4"},
    {"Sacrifice", "3"},     {"Fire Wall", "3-12"},    {"Depress", "4"},      {"Smoke", "3"},
    {"Exit", " "},
}};

int costValue(std::string_view cost) {
    int value = 0;
    for (char ch : cost) {
        if (!std::isdigit(static_cast<unsigned char>(ch))) break;
        value = value * 10 + (ch - '0');
    }
    return value;
}

namespace {

constexpr int kFirstListRow = 3;
constexpr int kListColumns[3] = {1, 26, 51};
// The computer's choice is asked again only while it names a spell it does
// not know; that cannot go on for long, and a computer that somehow keeps
// doing so gives up casting like one that found nothing to cast.
constexpr int kComputerChoiceLimit = 1000;

bool isExit(const SpellEntry& entry) { return entry.name == "Exit"; }

// One bit per catalogue entry the caster knows. What was found is kept with
// the spell text it was found in, and found anew once that text changes.
std::uint32_t knownSpells(GameState& state, Int who, const Combatant& caster) {
    KnownSpellsMemo& memo = state.knownSpells[static_cast<std::size_t>(who)];
    const std::string& text = caster.spells.full();
    if (memo.filled && std::string_view(memo.text.data(), memo.text.size()) == text) return memo.known;
    memo.known = 0;
    for (std::size_t i = 0; i + 1 < kSpellCatalogue.size(); ++i) {
        if (knowsSpell(caster, kSpellCatalogue[i].name)) memo.known |= std::uint32_t{1} << i;
    }
    text.copy(memo.text.data(), memo.text.size());
    memo.filled = true;
    return memo.known;
}

bool equalIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

// "Slow (2-8)": the name and the cost the menu shows.
struct EntryText {
    std::array<char, 32> chars{};
    std::size_t length = 0;
    void add(std::string_view part) {
        const std::size_t n = std::min(part.size(), chars.size() - length);
        part.copy(chars.data() + length, n);
        length += n;
    }
    operator std::string_view() const { return {chars.data(), length}; }  // NOLINT: a text to print
};

EntryText entryText(const SpellEntry& entry) {
    EntryText text;
    text.add(entry.name);
    text.add(" (");
    text.add(entry.cost);
    text.add(")");
    return text;
}

// What a listing gave out: the used-key text and each entry's key (none for
// an entry not listed or left without a key).
struct Listing {
    std::string& usedKeys;
    std::array<HotKey, kCatalogueSize> keys{};
};

// The menu's prompt script: "LNPZ!", the used keys and "~E". A full menu's
// keys take 75 characters.
class MenuScript {
public:
    explicit MenuScript(std::string_view usedKeys) {
        add("LNPZ!");
        add(usedKeys);
        add("~E");
    }
    operator std::string_view() const { return {chars_.data(), length_}; }  // NOLINT: a script to run

private:
    void add(std::string_view part) {
        const std::size_t n = std::min(part.size(), chars_.size() - length_);
        part.copy(chars_.data() + length_, n);
        length_ += n;
    }
    std::array<char, 128> chars_{};
    std::size_t length_ = 0;
};

MenuScript menuScript(std::string_view usedKeys) { return MenuScript(usedKeys); }

// Lists the spells three to a row, giving each its key.
void listSpells(Game& game, Int who, Listing& listing) {
    const Combatant& caster = game.fighter(who);
    const std::uint32_t known = knownSpells(game.state, who, caster);
    listing.usedKeys.clear();
    listing.usedKeys.reserve(96);  // room for every key of a full menu
    HotList hotList;
    int row = kFirstListRow;
    int slot = 0;
    for (std::size_t i = 0; i < kSpellCatalogue.size(); ++i) {
        const SpellEntry& entry = kSpellCatalogue[i];
        const bool exit = isExit(entry);
        // The cost is the quicker question.
        if (!exit && (costValue(entry.cost) > caster.sp || (known >> i & 1) == 0)) continue;
        game.screen.locate(row, kListColumns[slot]);
        const HotKey key = freeHotKey(listing.usedKeys, entry.name);
        listing.keys[i] = key;
        if (key.length > 0) {
            listing.usedKeys += '~';
            listing.usedKeys += entry.name.substr(key.position - 1, key.length);
        }
        if (exit) {
            menuLine(game, entry.name, hotList.of(key));
            break;
        }
        menuLine(game, entryText(entry), hotList.of(key));
        if (++slot == 3) {
            slot = 0;
            ++row;
        }
    }
}

// The first listed spell whose key letters are the answer; any other answer
// leaves the menu.
std::string spellAnswered(const Listing& listing, std::string_view answer) {
    for (std::size_t i = 0; i + 1 < kSpellCatalogue.size(); ++i) {
        const HotKey key = listing.keys[i];
        if (key.length == 0) continue;
        const std::string_view letters = kSpellCatalogue[i].name.substr(key.position - 1, key.length);
        if (equalIgnoringCase(letters, answer)) return std::string(kSpellCatalogue[i].name);
    }
    return "Exit";
}

std::string computerChoice(Game& game) {
    pause(game, 2);
    const Int self = game.state.turnPlayer;
    const Combatant& computer = game.fighter(self);
    for (int asked = 0; asked < kComputerChoiceLimit; ++asked) {
        std::string name = chooseSpellFor(game, self);
        if (name == "Exit" || knowsSpell(computer, name)) return name;
    }
    game.fighter(self).sp = 0;
    return "Exit";
}

}  // namespace

std::string chooseSpell(Game& game) {
    GameState& s = game.state;
    clearMessages(game);
    printPlayerLine(game, s.turnPlayer);
    game.screen.newLine();

    Listing listing{s.spellMenuKeys};
    listSpells(game, s.turnPlayer, listing);
    game.screen.newLine();
    game.screen.print(game.nameOf(s.turnPlayer));
    game.screen.print("? ");

    const bool human = !computerPlays(s, s.turnPlayer);
    if (!human) return computerChoice(game);
    // Every listed spell's key, then E, which is always accepted.
    const std::string answer = prompt(game, menuScript(listing.usedKeys));
    return spellAnswered(listing, answer);
}

}  // namespace zem
