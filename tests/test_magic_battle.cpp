// A whole battle with lasting spells on both sides, to its end.
#include <gtest/gtest.h>

#include "combat/action_menu.h"
#include "combat/end_battle.h"
#include "core/flow.h"
#include "test_magic_fixture.h"

namespace zem {
namespace {

using test::MagicGame;

// A two-player battle through the battle loop, the action menu and the end
// of battle, in which both sides cast lingering spells until Bob falls to
// Magic Flares at the start of his turn. Ann acts first in every round.
TEST(MagicBattle, BothSidesCastLingeringSpellsUntilOneFalls) {
    MagicGame h;
    h.ann().spells = "Magic Flares Leech";
    h.ann().hp = h.ann().maxHp = 12;
    h.ann().sp = h.ann().maxSp = 30;
    h.bob().spells = "Fire Wall Slow";
    h.bob().hp = h.bob().maxHp = 9;

    // Ann: Magic Flares on Bob (save failed, 4 rounds).
    h.keys.press("c").press("M").press(" ");
    h.d20(15).d20(3).roll(4, 1, 6);
    // Bob: burnt for 5, then Slow on Ann for 2 rounds.
    h.roll(5, 1, 6);
    h.keys.press("c").press("S").press("2").press(" ");
    h.d20(15).roll(3, 1, 4);
    // Ann, slowed: Leech on Bob.
    h.keys.press("c").press("L").press(" ");
    h.d20(15).d20(3).roll(5, 4, 8);
    // Bob: burnt for 2, leeched, then Fire Wall on Ann for 3 rounds.
    h.roll(2, 1, 6);
    h.keys.press("c").press("F").press("3").press(" ");
    h.d20(15).roll(4, 1, 6);
    // Ann, slowed and walled in: Magic Flares again, 6 rounds.
    h.keys.press("c").press("M").press(" ");
    h.d20(15).d20(3).roll(6, 1, 6);
    // Bob: burnt for 3 and down; the end of the battle rolls its experience
    // and waits for a key.
    h.roll(3, 1, 6).random.then(0.5);
    h.keys.press(" ");

    h.play();

    EXPECT_EQ(h.row(1), "Player 1 Wins");
    EXPECT_EQ(h.row(3), "2P game - no Exp earned");
    EXPECT_EQ(h.game.state.turnPlayer, 1);
    EXPECT_EQ(h.keys.remaining(), 0u);
    EXPECT_EQ(h.random.draws, 17u);
    // Two players leave after their battle.
    EXPECT_EQ(h.ann().hp, 0);
    EXPECT_EQ(h.bob().hp, 0);
    EXPECT_EQ(h.game.nameOf(2), "");
    // The winner's counters ran out; the strengths and the loser's counters stay.
    EXPECT_EQ(h.annFx().slowRounds, 0);
    EXPECT_EQ(h.annFx().slowStrength, 0);
    EXPECT_EQ(h.annFx().fireWallRounds, 0);
    EXPECT_EQ(h.annFx().fireWallStrength, 4);
    EXPECT_EQ(h.bobFx().flaresRounds, 6);
    EXPECT_EQ(h.bobFx().leechRounds, 4);
}

}  // namespace
}  // namespace zem
