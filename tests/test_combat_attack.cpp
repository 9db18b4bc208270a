// Weapon attacks with forced dice: hits, criticals, the pauses, protection,
// and a fall that ends the battle.
#include <gtest/gtest.h>

#include "combat/attack.h"
#include "combat/end_battle.h"
#include "test_combat_rig.h"

namespace zem {
namespace {

using test::CombatRig;
using test::rolls;

// Runs single weapon attacks against a scripted console and checks the screen, the hit points and
// sometimes the number of draws. A test puts a weapon in a slot, queues the dice in the order the
// attack will draw them, calls resolveAttack once and reads the results back from the rig. The
// dice order matters: the to-hit roll comes first, a hit then draws its damage, and a natural 20
// draws the critical after that.
struct AttackTest : ::testing::Test {
    CombatRig rig;

    void SetUp() override {
        test::giveTwoFighters(rig.game);
        rig.keys.press("x");  // the attack's closing "Press any key..."
    }
    // Arms player 1 only. The slot is the range at which the weapon is used: 1 is close, 2 is
    // apart.
    void arm(int slot, EquippedWeapon weapon) { rig.game.state.equipped[1][static_cast<std::size_t>(slot)] = weapon; }
};

// A bow: 1 to 6, criticals 3 x (1 to 4), two shots.
constexpr EquippedWeapon kBow{0, 6, 0, 4, 3, 0, 2};

TEST_F(AttackTest, NaturalTwentyCritsReplacingTheDamageItDrewFirst) {
    arm(2, kBow);
    rig.random.thenEach({rolls(20, 0, 20), rolls(5, 0, 6), rolls(4, 0, 4),  // 20: damage 5, then the crit 3 x 4
                         rolls(11, 0, 20)});                                  // 11 against toHit 12: a miss
    resolveAttack(rig.game);
    EXPECT_EQ(rig.row(1), "Player 1");
    EXPECT_EQ(rig.row(2), "");
    EXPECT_EQ(rig.row(3), "Conan ToHit 12 - 20");
    EXPECT_EQ(rig.row(4), "Hits - 12");
    EXPECT_EQ(rig.row(5), "");
    EXPECT_EQ(rig.row(6), "Conan ToHit 12 - 11");
    EXPECT_EQ(rig.row(7), "Misses");
    EXPECT_EQ(rig.row(8), "");
    // The critical takes three draws and the miss only one, because a miss draws no damage. The 5
    // drawn first is dropped, so 20 - 12 leaves 8.
    EXPECT_EQ(rig.random.draws, 4u);
    EXPECT_EQ(rig.game.fighter(2).hp, 8);
    EXPECT_EQ(rig.text(29, 50, 4), "-12 ");
    EXPECT_EQ(rig.text(28, 32, 16), "Press any key...");
    EXPECT_EQ(rig.keys.remaining(), 0u);
}

TEST_F(AttackTest, EachRollWaitsAThirdOfASecondAndSoDoesEachHit) {
    arm(2, EquippedWeapon{0, 6, 0, 4, 3, 0, 1});
    rig.random.thenEach({rolls(12, 0, 20), rolls(2, 0, 6)});
    resolveAttack(rig.game);
    // The pauses show the line as far as it has come.
    ASSERT_GE(rig.display.shown.size(), 3u);
    EXPECT_EQ(rig.display.shown[0][3], "Conan ToHit 12 -");
    EXPECT_EQ(rig.display.shown[1][4], "Hits -");
    ASSERT_EQ(rig.clock.waits.size(), 2u);
    // A third of a second is 333,333.3 microseconds, rounded up to a whole one.
    for (const auto& [from, until] : rig.clock.waits) EXPECT_EQ((until - from).count(), 333'334);
    EXPECT_EQ(rig.row(4), "Hits - 2");
}

TEST_F(AttackTest, AboveTwentyOnlyANaturalTwentyHits) {
    rig.game.fighter(1).toHit = 23;
    arm(2, EquippedWeapon{0, 6, 0, 4, 1, 0, 2});
    // The 19 misses and uses one draw. The 20 hits although it is below 23, and its critical of 1
    // x 2 replaces the 6, leaving 20 - 2 = 18.
    rig.random.thenEach({rolls(19, 0, 20), rolls(20, 0, 20), rolls(6, 0, 6), rolls(2, 0, 4)});
    resolveAttack(rig.game);
    EXPECT_EQ(rig.row(3), "Conan ToHit 23 - 19");
    EXPECT_EQ(rig.row(4), "Misses");
    EXPECT_EQ(rig.row(6), "Conan ToHit 23 - 20");
    EXPECT_EQ(rig.row(7), "Hits - 2");
    EXPECT_EQ(rig.game.fighter(2).hp, 18);
}

TEST_F(AttackTest, RollFloorNineteenRollsOnlyTwentiesAndEveryAttackCrits) {
    arm(2, EquippedWeapon{2, 3, 0, 5, 2, 19, 3});
    // With a floor of 19 even a draw of 0.99 gives 20. The damage draw is still used up before the
    // critical, so three attacks take nine draws and do 2 x 1, 2 x 2 and 2 x 3, 12 in all.
    for (int i = 0; i < 3; ++i) rig.random.thenEach({0.99, 0.0, rolls(1 + i, 0, 5)});
    resolveAttack(rig.game);
    EXPECT_EQ(rig.row(3), "Conan ToHit 12 - 20");
    EXPECT_EQ(rig.row(4), "Hits - 2");
    EXPECT_EQ(rig.row(7), "Hits - 4");
    EXPECT_EQ(rig.row(10), "Hits - 6");
    EXPECT_EQ(rig.random.draws, 9u);
    EXPECT_EQ(rig.game.fighter(2).hp, 8);
}

TEST_F(AttackTest, ZeroAttacksPrintOnlyTheHeaderAndChangeNothing) {
    // Stages the marker of an earlier attack on fighter 2's side of the status line.
    rig.game.state.lastHpMark = 2;
    rig.game.screen.locate(29, 50);
    rig.game.screen.print("-9");
    arm(2, EquippedWeapon{0, 6, 0, 4, 3, 0, 0});
    resolveAttack(rig.game);
    EXPECT_EQ(rig.row(1), "Player 1");
    for (int r = 2; r <= 27; ++r) EXPECT_EQ(rig.row(r), "") << r;
    EXPECT_EQ(rig.random.draws, 0u);
    EXPECT_EQ(rig.game.fighter(2).hp, 20);
    EXPECT_EQ(rig.text(29, 50, 4), "    ") << "the redraw of the 0 change still erases the old marker";
    EXPECT_EQ(rig.text(28, 32, 16), "Press any key...");
}

TEST_F(AttackTest, ProtectionHalvesTheWholeActionNotEachHit) {
    rig.game.effectsOf(2).protectionRounds = 2;
    arm(2, EquippedWeapon{0, 7, 0, 4, 3, 0, 2});  // hits of 7 and 6
    rig.random.thenEach({rolls(15, 0, 20), rolls(7, 0, 7), rolls(12, 0, 20), rolls(6, 0, 7)});
    resolveAttack(rig.game);
    // The rows show the hits unhalved; protection changes only the points lost and the marker, 20
    // - 6 = 14.
    EXPECT_EQ(rig.row(4), "Hits - 7");
    EXPECT_EQ(rig.row(7), "Hits - 6");
    EXPECT_EQ(rig.game.fighter(2).hp, 14) << "13 halves to 6";
    EXPECT_EQ(rig.text(29, 50, 4), "-6  ");
}

TEST_F(AttackTest, TheRangeChoosesTheWeapon) {
    arm(1, EquippedWeapon{4, 5, 0, 0, 0, 0, 1});  // a sword: always 5
    arm(2, EquippedWeapon{0, 1, 0, 0, 0, 0, 1});  // a sling: always 1
    rig.game.state.range = 1;
    // The sword's range is one wide, so 0.5 or any other draw gives 5. The sling would have left
    // 19 instead of 15.
    rig.random.thenEach({rolls(14, 0, 20), 0.5});
    resolveAttack(rig.game);
    EXPECT_EQ(rig.game.fighter(2).hp, 15);
}

TEST_F(AttackTest, TheComputerAttacksWithItsOwnWeaponAndThePlayerLoses) {
    rig.game.state.turnPlayer = 2;
    rig.game.state.equipped[2][2] = EquippedWeapon{0, 4, 0, 0, 0, 0, 1};
    // A roll equal to toHit is a hit: 12 against 12.
    rig.random.thenEach({rolls(12, 0, 20), rolls(3, 0, 4)});
    resolveAttack(rig.game);
    EXPECT_EQ(rig.row(1), "Player 2");
    EXPECT_EQ(rig.row(3), "Thog ToHit 12 - 12");
    EXPECT_EQ(rig.game.fighter(1).hp, 17);
    EXPECT_EQ(rig.text(29, 3, 4), "-3  ");
}

TEST_F(AttackTest, DefenderAtExactlyZeroFightsOn) {
    rig.game.fighter(2).hp = 3;
    arm(2, EquippedWeapon{2, 3, 0, 0, 0, 0, 1});
    rig.random.thenEach({rolls(12, 0, 20), 0.5});
    resolveAttack(rig.game);
    EXPECT_EQ(rig.game.fighter(2).hp, 0);
    // The battle ends only below zero; 3 - 3 = 0 is not enough.
    EXPECT_EQ(rig.endings.count(), 0u);
}

// From 3 to -1 the battle ends inside the attack: the result and its key
// wait come first, then the attack's own "Press any key...".
TEST_F(AttackTest, DefenderBelowZeroEndsTheBattleBeforeTheAttacksKeyWait) {
    rig.game.fighter(2).hp = 3;
    arm(2, EquippedWeapon{3, 4, 0, 0, 0, 0, 1});
    rig.random.thenEach({rolls(12, 0, 20), 0.5, 0.5});  // the hit, then the experience draw
    // SetUp has already queued "x", which answers the result's wait, so this "y" is left for the
    // attack's own.
    rig.keys.press("y");
    resolveAttack(rig.game);
    ASSERT_EQ(rig.watch.atKeyWait.size(), 2u);
    EXPECT_EQ(rig.watch.atKeyWait[0][1], "Player 1 Wins");
    EXPECT_EQ(rig.watch.atKeyWait[0][3], "2P game - no Exp earned");
    EXPECT_EQ(rig.watch.atKeyWait[0][28], "") << "the end of the battle waits without a word";
    EXPECT_EQ(rig.watch.atKeyWait[1][1], "Player 1 Wins");
    EXPECT_EQ(rig.watch.atKeyWait[1][28].substr(31), "Press any key...");
    EXPECT_EQ(rig.game.state.battleOver, 1);
    EXPECT_EQ(rig.keys.remaining(), 0u);
    ASSERT_EQ(rig.endings.count(), 1u);
    EXPECT_EQ(rig.endings.ends[0].hp2, -1);
}

}  // namespace
}  // namespace zem
