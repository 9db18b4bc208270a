// The spell menu: what the caster knows and can pay for, three to a row with
// a hot key each, then Exit; a player answers with a key, the computer's
// rules choose without one.

#include "magic/catalogue.h"

#include <array>
#include <cstddef>
#include <string>

#include "combat/tactics.h"
#include "console/messages.h"
#include "console/prompt.h"
#include "core/records/game.h"
#include "core/records/numtext.h"

namespace zem {

namespace {

constexpr int kFirstListRow = 3;
constexpr int kListColumns[3] = {1, 26, 51};

// The hot list menuLine lights a key by: its letter's position, and the
// next one as well for a pair ("5", "1~2"); empty for an entry without a key.
std::string hotListOf(HotKey key) {
    std::string list;
    for (std::size_t i = 0; i < key.length; ++i) {
        if (i > 0) list += "~";
        list += NumberText(static_cast<long long>(key.position + i)).view().substr(1);
    }
    return list;
}

// What the menu shows of each spell, "Ball Of Fire (7)": its name and its
// cost from the table, put together once, when the game is built.
class MenuTexts {
public:
    constexpr MenuTexts() {
        for (std::size_t i = 0; i < kSpellCount; ++i) {
            const SpellRow& row = kSpellCatalogue[i];
            Entry& entry = entries_[i];
            for (const std::string_view piece :
                 {row.name, std::string_view(" ("), row.costText, std::string_view(")")}) {
                for (const char ch : piece) entry.chars[entry.length++] = ch;
            }
        }
    }
    constexpr std::string_view of(Spell spell) const {
        const Entry& entry = entries_[numberOf(spell)];
        return {entry.chars.data(), entry.length};
    }

private:
    struct Entry {
        // The longest, "Lightning Strike (7)", takes 20; a text too long
        // for its place stops the build.
        std::array<char, 32> chars{};
        std::size_t length = 0;
    };
    std::array<Entry, kSpellCount> entries_{};
};
constexpr MenuTexts kMenuTexts;
static_assert(kMenuTexts.of(Spell::BallOfFire) == "Ball Of Fire (7)");
static_assert(kMenuTexts.of(Spell::Protection) == "Protection (3-12)");

// The menu lists a spell the caster knows and can pay the shown cost of.
bool isListed(const Combatant& caster, Spell spell) {
    return knowsSpell(caster, spell) && costValue(rowOf(spell).costText) <= caster.sp;
}

// The keys of one listing: each listed entry's, given in listing order
// against the keys given before it, and the used-key text they make
// ("~R~C~D").
class MenuKeys {
public:
    HotKey give(Spell spell) {
        const std::string_view name = spellName(spell);
        const HotKey key = freeHotKey(used_, name);
        keys_[numberOf(spell)] = key;
        if (key.length > 0) used_.append("~").append(name.substr(key.position - 1, key.length));
        return key;
    }
    std::string_view used() const { return used_; }

    // The first listed spell whose key letters are the answer, ignoring
    // case; any other answer leaves the menu.
    Spell spellAnswered(std::string_view answer) const {
        for (std::size_t i = 0; i < kSpellCount; ++i) {
            const HotKey key = keys_[i];
            if (key.length == 0) continue;
            const std::string_view name = kSpellCatalogue[i].name;
            if (sameIgnoringCase(name.substr(key.position - 1, key.length), answer)) return static_cast<Spell>(i);
        }
        return Spell::Exit;
    }

private:
    std::array<HotKey, kCatalogueSize> keys_{};  // by spell; none for a spell not listed
    std::string used_;
};

// Lists the spells from row 3 and Exit after them, each as a menu line at
// its column with its key lit. The keys are given only when someone will
// see them lit or answer with one: a computer's menu on a screen no one
// watches lists the same lines without them.
MenuKeys listSpells(Game& game, const Combatant& caster, bool keysWanted) {
    MenuKeys keys;
    int row = kFirstListRow;
    int slot = 0;
    const auto listAtNextPlace = [&](Spell spell, std::string_view text) {
        game.screen.locate(row, kListColumns[slot]);
        menuLine(game, text, keysWanted ? hotListOf(keys.give(spell)) : std::string{});
        if (++slot == 3) {
            slot = 0;
            ++row;
        }
    };
    for (std::size_t i = 0; i < kSpellCount; ++i) {
        const Spell spell = static_cast<Spell>(i);
        if (isListed(caster, spell)) listAtNextPlace(spell, kMenuTexts.of(spell));
    }
    listAtNextPlace(Spell::Exit, spellName(Spell::Exit));
    return keys;
}

// The computer's rules name only spells its caster knows, or Exit; the
// menu takes their name once it is one of those.
Spell computerChoice(Game& game) {
    pause(game, 2);
    const Int caster = game.state.turnPlayer;
    for (;;) {
        const Spell chosen = chooseSpellFor(game, caster);
        if (chosen == Spell::Exit || knowsSpell(game.fighter(caster), chosen)) return chosen;
    }
}

}  // namespace

Spell chooseSpell(Game& game) {
    const GameState& s = game.state;
    clearMessages(game);
    printPlayerLine(game, s.turnPlayer);
    game.screen.newLine();

    const bool computerChooses = computerPlays(s, s.turnPlayer);
    const MenuKeys keys = listSpells(game, game.fighter(s.turnPlayer), !computerChooses || game.screen.watched());
    game.screen.newLine();
    game.screen.print(game.nameOf(s.turnPlayer));
    game.screen.print("? ");

    if (computerChooses) return computerChoice(game);
    // Every listed spell's key, then E, which is always accepted.
    const std::string answer = prompt(game, "LNPZ!" + std::string(keys.used()) + "~E");
    return keys.spellAnswered(answer);
}

}  // namespace zem
