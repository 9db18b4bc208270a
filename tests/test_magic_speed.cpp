#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "console/prompt.h"
#include "magic/catalogue.h"
#include "test_magic_fixture.h"

namespace zem {
namespace {

using test::MagicGame;

struct Caster {
    int who;
    std::string spells;
    Int sp;
};

void setUp(MagicGame& h, const Caster& c) {
    h.game.state.turnPlayer = static_cast<Int>(c.who);
    h.game.fighter(c.who).spells = c.spells;
    h.game.fighter(c.who).sp = c.sp;
}

// Everything the spell menu shows: rows 1 to 14 with their colours.
std::string menuShown(const MagicGame& h) {
    std::string shown;
    for (int row = 1; row <= 14; ++row) {
        shown += h.row(row) + "|";
        for (int column = 1; column <= 80; ++column) shown += h.colourAt(row, column) == Screen::kWhite ? 'W' : '.';
        shown += "\n";
    }
    return shown;
}

// A game whose menus have run before, with spell texts and spell points
// changed between them, shows each menu as a game showing its first.
TEST(SpellMenuMemo, AMenuAfterChangesMatchesAFirstMenu) {
    const std::string all =
        "Regeneration Chain Lightning Drain Leech Bolt Slow Backlash Lightning Strike Protection Spell Drain "
        "Ball Of Fire Shield Transmute Evade Stop Reflect Magic Flares Diffuse Immune Wind Sacrifice Fire Wall "
        "Depress Smoke";
    const Caster steps[] = {
        {1, all, 10},
        {1, all, 2},                               // fewer entries affordable
        {1, all, 10},                              // and all of them again
        {2, "Bolt Stop", 20},                      // the other caster
        {1, "Regeneration Bolt", 10},              // another text, the same spell points
        {1, std::string(296, ' ') + "Stop", 10},   // a name at the very end of the text
        {1, std::string(296, ' ') + "Stip", 10},   // one letter changed there
        {2, "Bolt Stop", 1},
        {1, "", 10},
        {1, all, 10},
    };
    MagicGame kept;
    for (const Caster& c : steps) {
        setUp(kept, c);
        kept.keys.press("E");
        MagicGame first;
        setUp(first, c);
        first.keys.press("E");
        EXPECT_EQ(chooseSpell(kept.game), chooseSpell(first.game)) << c.spells << " / " << c.sp;
        EXPECT_EQ(menuShown(kept), menuShown(first)) << c.spells << " / " << c.sp;
        EXPECT_EQ(kept.game.state.spellMenuKeys, first.game.state.spellMenuKeys) << c.spells << " / " << c.sp;
    }
}

// For any set of known spells, the menu's keys are those hotKeyFor gives the
// listed entries one after another.
TEST(SpellMenuMemo, KeysAreThoseGivenEntryAfterEntry) {
    std::mt19937 random(11);
    MagicGame kept;
    for (int round = 0; round < 300; ++round) {
        std::string spells;
        for (std::size_t i = 0; i + 1 < kSpellCatalogue.size(); ++i) {
            if (random() % 2 == 0) spells += std::string(kSpellCatalogue[i].name) + "|";
        }
        const Caster c{1 + static_cast<int>(random() % 2), spells, static_cast<Int>(random() % 12)};
        setUp(kept, c);
        kept.keys.press("E");
        chooseSpell(kept.game);

        std::string used;
        for (const SpellEntry& entry : kSpellCatalogue) {
            const bool listed = entry.name == "Exit" || (costValue(entry.cost) <= c.sp &&
                                                         c.spells.find(entry.name) != std::string::npos);
            if (listed) hotKeyFor(used, entry.name);
        }
        EXPECT_EQ(kept.game.state.spellMenuKeys, used) << c.spells << " / " << c.sp;
    }
}

}  // namespace
}  // namespace zem
