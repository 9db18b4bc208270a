// The spell menu: what the caster knows and can pay for, three to a row with
// a hot key each, then Exit; a player answers with a key, the computer's
// rules choose without one.

#include "magic/catalogue.h"

#include <algorithm>
#include <array>
#include <cstddef>

#include "combat/tactics.h"
#include "console/prompt.h"
#include "console/messages.h"
#include "core/records/game.h"
#include "core/records/numtext.h"

namespace zem {

namespace {

constexpr int kFirstListRow = 3;
constexpr int kListColumns[3] = {1, 26, 51};

// A short text put together in room of its own, so that a menu asks for no
// memory while a battle runs. The longest is a full menu's prompt script.
class ShortText {
public:
    ShortText& add(std::string_view part) {
        const std::size_t n = std::min(part.size(), chars_.size() - length_);
        part.copy(chars_.data() + length_, n);
        length_ += n;
        return *this;
    }
    operator std::string_view() const { return {chars_.data(), length_}; }  // NOLINT: a text to print

private:
    std::array<char, 128> chars_{};
    std::size_t length_ = 0;
};

// The hot list menuLine lights a key by: its letter's position, and the
// next one as well for a pair ("5", "1~2"); empty for an entry without a key.
ShortText hotListOf(HotKey key) {
    ShortText list;
    for (std::size_t i = 0; i < key.length; ++i) {
        if (i > 0) list.add("~");
        list.add(NumberText(static_cast<long long>(key.position + i)).view().substr(1));
    }
    return list;
}

// The menu lists a spell the caster knows and can pay the shown cost of.
bool isListed(const Combatant& caster, Spell spell) {
    return knowsSpell(caster, spell) && costValue(entryOf(spell).cost) <= caster.sp;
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
        if (key.length > 0) used_.add("~").add(name.substr(key.position - 1, key.length));
        return key;
    }
    std::string_view used() const { return used_; }

    // The first listed spell whose key letters are the answer, ignoring
    // case; any other answer leaves the menu.
    std::string_view spellAnswered(std::string_view answer) const {
        for (std::size_t i = 0; i < kSpellCount; ++i) {
            const HotKey key = keys_[i];
            if (key.length == 0) continue;
            const std::string_view name = kSpellCatalogue[i].name;
            if (sameIgnoringCase(name.substr(key.position - 1, key.length), answer)) return name;
        }
        return spellName(Spell::Exit);
    }

private:
    std::array<HotKey, kCatalogueSize> keys_{};  // by spell; none for a spell not listed
    ShortText used_;
};

// Lists the spells from row 3 and Exit after them, each as a menu line at
// its column with its key lit.
MenuKeys listSpells(Game& game, const Combatant& caster) {
    MenuKeys keys;
    int row = kFirstListRow;
    int slot = 0;
    for (std::size_t i = 0; i < kCatalogueSize; ++i) {
        const Spell spell = static_cast<Spell>(i);
        const SpellEntry& entry = kSpellCatalogue[i];
        if (spell == Spell::Exit) {
            game.screen.locate(row, kListColumns[slot]);
            menuLine(game, entry.name, hotListOf(keys.give(spell)));
            break;
        }
        if (!isListed(caster, spell)) continue;
        game.screen.locate(row, kListColumns[slot]);
        const HotKey key = keys.give(spell);
        menuLine(game, ShortText().add(entry.name).add(" (").add(entry.cost).add(")"), hotListOf(key));
        if (++slot == 3) {
            slot = 0;
            ++row;
        }
    }
    return keys;
}

// The computer's rules name only spells its caster knows, or Exit; the
// menu takes their name once it is one of those.
std::string_view computerChoice(Game& game) {
    pause(game, 2);
    const Int caster = game.state.turnPlayer;
    for (;;) {
        const std::string_view chosen = chooseSpellFor(game, caster);
        if (chosen == spellName(Spell::Exit) || knowsSpell(game.fighter(caster), chosen)) return chosen;
    }
}

}  // namespace

std::string_view chooseSpell(Game& game) {
    const GameState& s = game.state;
    clearMessages(game);
    printPlayerLine(game, s.turnPlayer);
    game.screen.newLine();

    const MenuKeys keys = listSpells(game, game.fighter(s.turnPlayer));
    game.screen.newLine();
    game.screen.print(game.nameOf(s.turnPlayer));
    game.screen.print("? ");

    if (computerPlays(s, s.turnPlayer)) return computerChoice(game);
    // Every listed spell's key, then E, which is always accepted.
    const std::string answer = prompt(game, ShortText().add("LNPZ!").add(keys.used()).add("~E"));
    return keys.spellAnswered(answer);
}

}  // namespace zem
