#include <gtest/gtest.h>

#include "core/flow.h"
#include "test_magic_fixture.h"

namespace zem {
namespace {

using test::MagicGame;

// A two-player battle through the battle loop in which both sides cast
// lingering spells until Bob falls to Magic Flares at the start of a turn.
// Ann acts first in every round.
TEST(MagicBattle, BothSidesCastLingeringSpellsUntilOneFalls) {
    MagicGame h;
    h.ann().spells = "Magic Flares Leech";
    h.ann().hp = h.ann().maxHp = 12;
    h.ann().sp = h.ann().maxSp = 30;
    h.bob().spells = "Fire Wall Slow";
    h.bob().hp = h.bob().maxHp = 9;
    int fallen = 0;
    h.game.ops.endBattle = [&](Game& g) {
        fallen = g.fighter(1).hp < 0 ? 1 : 2;
        g.state.battleOver = 1;
    };
    int actions = 0;
    h.game.ops.actionMenu = [&](Game& g) {
        ++actions;
        g.ops.castSpell(g);
        return false;
    };

    // Ann: Magic Flares on Bob (save failed, 4 rounds).
    h.keys.press("M").press(" ");
    h.d20(15).d20(3).roll(4, 1, 6);
    // Bob: burnt for 5, then Slow on Ann for 2 rounds.
    h.roll(5, 1, 6);
    h.keys.press("S").press("2").press(" ");
    h.d20(15).roll(3, 1, 4);
    // Ann, slowed: Leech on Bob.
    h.keys.press("L").press(" ");
    h.d20(15).d20(3).roll(5, 4, 8);
    // Bob: burnt for 2, leeched, then Fire Wall on Ann for 3 rounds.
    h.roll(2, 1, 6);
    h.keys.press("F").press("3").press(" ");
    h.d20(15).roll(4, 1, 6);
    // Ann, slowed and walled in: Magic Flares again, 6 rounds.
    h.keys.press("M").press(" ");
    h.d20(15).d20(3).roll(6, 1, 6);
    // Bob: burnt for 3 and down.
    h.roll(3, 1, 6);

    playBattle(h.game);

    EXPECT_EQ(fallen, 2);
    EXPECT_EQ(actions, 5);
    EXPECT_EQ(h.bob().hp, -1);
    EXPECT_EQ(h.bob().sp, 5);  // 20 - 4 for Slow - 9 for Fire Wall - 2 leeched
    EXPECT_EQ(h.ann().sp, 5);  // 30 - 9 - 7 - 9
    EXPECT_EQ(h.bobFx().flaresRounds, 6);
    EXPECT_EQ(h.bobFx().leechRounds, 4);
    EXPECT_EQ(h.annFx().slowRounds, 0);
    EXPECT_EQ(h.annFx().slowStrength, 3);
    EXPECT_EQ(h.annFx().fireWallRounds, 2);
    EXPECT_EQ(h.annFx().fireWallStrength, 4);
    EXPECT_EQ(h.text(29, 50, 3), "-3 ");
    EXPECT_EQ(h.keys.remaining(), 0u);
    EXPECT_EQ(h.random.draws, 16u);
}

}  // namespace
}  // namespace zem
