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

// What the menu shows of a spell: "Ball Of Fire (7)", put in place of the
// text of the entry before it.
void putMenuText(std::string& text, const SpellRow& row) {
    text.assign(row.name).append(" (").append(row.costText).append(")");
}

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
// its column with its key lit.
MenuKeys listSpells(Game& game, const Combatant& caster) {
    MenuKeys keys;
    int row = kFirstListRow;
    int slot = 0;
    const auto listAtNextPlace = [&](Spell spell, std::string_view text) {
        game.screen.locate(row, kListColumns[slot]);
        menuLine(game, text, hotListOf(keys.give(spell)));
        if (++slot == 3) {
            slot = 0;
            ++row;
        }
    };
    std::string text;
    for (std::size_t i = 0; i < kSpellCount; ++i) {
        const Spell spell = static_cast<Spell>(i);
        if (!isListed(caster, spell)) continue;
        putMenuText(text, rowOf(spell));
        listAtNextPlace(spell, text);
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
    // A computer's menu on a screen no one watches has no one to read its
    // lines or type its keys: it is not listed.
    MenuKeys keys;
    if (!computerChooses || game.screen.watched()) keys = listSpells(game, game.fighter(s.turnPlayer));
    game.screen.newLine();
    game.screen.print(game.nameOf(s.turnPlayer));
    game.screen.print("? ");

    if (computerChooses) return computerChoice(game);
    // Every listed spell's key, then E, which is always accepted.
    const std::string answer = prompt(game, "LNPZ!" + std::string(keys.used()) + "~E");
    return keys.spellAnswered(answer);
}

}  // namespace zem
