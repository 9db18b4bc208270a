// Changes of hit and spell points: the markers beside the names, the maxima,
// protection, saturation, and the end of the battle.
#include <gtest/gtest.h>

#include "combat/points.h"
#include "test_combat_rig.h"

namespace zem {
namespace {

using test::CombatRig;

// Drives changeHp and changeSp against a headless screen and checks the points, the signed marker
// each change writes in row 29, and the battle's end that a hit-point change can set off. The
// columns here are where the markers start, hit points then spell points, for fighter 1 and then
// fighter 2. The game state's lastHpMark and lastSpMark remember whose marker came last and steer
// what the next change erases, so the looped tests set them after SetUp. changeHp takes its amount
// by reference and leaves in it what was really applied, which is why the amounts are variables.
constexpr int kHp1 = 3, kSp1 = 23, kHp2 = 50, kSp2 = 70;

struct PointsTest : ::testing::Test {
    CombatRig rig;

    // giveTwoFighters leaves no spell points, so both get 9 of 9 here. The looped tests call this
    // again, but it clears neither the screen nor the last marks nor running effects.
    void SetUp() override {
        test::giveTwoFighters(rig.game);
        for (int who = 1; who <= 2; ++who) rig.game.fighter(who).sp = rig.game.fighter(who).maxSp = 9;
    }
    // Old marks left on the panel at all four marker places.
    void scribbleMarkers() {
        // Four characters fill exactly what marker() reads, so a place shows whether it was
        // erased, overwritten in part or left alone.
        for (int column : {kHp1, kSp1, kHp2, kSp2}) {
            rig.game.screen.locate(29, column);
            rig.game.screen.print("####");
        }
        // An unusual cursor position, so that a change which fails to put the cursor back is
        // noticed.
        rig.game.screen.locate(5, 9);
    }
    std::string marker(int column) const { return rig.text(29, column, 4); }
    // What the game's own end of battle takes: the experience draw and the
    // key that dismisses the result.
    void letTheBattleEnd() {
        // To be called before the change that ends the battle, because endBattle runs inside
        // changeHp and takes the draw and the key at once.
        rig.random.then(0.5);
        rig.keys.press(" ");
    }
    std::size_t battleEnds() const { return rig.endings.count(); }
};

TEST_F(PointsTest, MarkerTexts) {
    // The amount counts as a loss, so a positive one shows a minus and a negative one, a gain,
    // shows a plus.
    EXPECT_EQ(changeMarker(7), "-7");
    EXPECT_EQ(changeMarker(-3), "+3");
    EXPECT_EQ(changeMarker(0), "");
    // The negated value does not fit in 16 bits, so the text must be made from a wider number.
    EXPECT_EQ(changeMarker(-32768), "+32768");
}

// Which markers a hit-point change erases depends on whose marker was written last.
TEST_F(PointsTest, HpChangeErasesItsOwnMarkerOrAllOfThem) {
    struct Case {
        Int lastHpMark, who, amount;
        std::string hp1, sp1, hp2, sp2;
    };
    const Case cases[] = {
        {1, 2, 7, "####", "####", "-7  ", "####"},  // the other combatant's: only its own place
        {2, 2, 7, "    ", "    ", "-7  ", "    "},  // the same combatant again: all four
        {0, 1, -4, "+4  ", "####", "####", "####"},
        {1, 1, 0, "    ", "    ", "    ", "    "},  // no change: no marker, still a redraw
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("lastHpMark " + std::to_string(c.lastHpMark) + " who " + std::to_string(c.who));
        SetUp();
        // At 15 of 20 the gain of 4 fits below the maximum.
        rig.game.fighter(1).hp = 15;
        scribbleMarkers();
        rig.game.state.lastHpMark = c.lastHpMark;
        // A copy, since changeHp may write to its argument and the cases are const.
        Int amount = c.amount;
        changeHp(rig.game, amount, c.who);
        EXPECT_EQ(marker(kHp1), c.hp1);
        EXPECT_EQ(marker(kSp1), c.sp1);
        EXPECT_EQ(marker(kHp2), c.hp2);
        EXPECT_EQ(marker(kSp2), c.sp2);
        EXPECT_EQ(rig.game.state.lastHpMark, c.who);
        EXPECT_EQ(rig.game.screen.row(), 5) << "the cursor goes back where it was";
        EXPECT_EQ(rig.game.screen.column(), 9);
        // The markers lie in row 29, outside the region of rows 1 to 28, and that region must be
        // in force again afterwards.
        EXPECT_EQ(rig.game.screen.regionTop(), 1);
        EXPECT_EQ(rig.game.screen.regionBottom(), 28);
    }
}

TEST_F(PointsTest, SpChangeChoosesItsCodeFromBothMarks) {
    struct Case {
        Int lastHpMark, lastSpMark, who;
        std::string sp1, sp2, hp1;
    };
    // "-3##" is a marker of two characters printed over "####" with no erasing first, while "-3  "
    // shows that its place was cleared.
    const Case cases[] = {
        {2, 1, 1, "-3  ", "    ", "    "},  // the same combatant: all four erased
        {1, 2, 1, "-3  ", "####", "####"},  // the other: only its own place
        {2, 1, 2, "####", "-3  ", "####"},  // the other, for combatant 2
        {1, 1, 2, "####", "-3##", "####"},  // both marks on one combatant: nothing erased
        {0, 0, 1, "-3##", "####", "####"},  // the very first change erases nothing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("lastHpMark " + std::to_string(c.lastHpMark) + " lastSpMark " + std::to_string(c.lastSpMark));
        SetUp();
        scribbleMarkers();
        rig.game.state.lastHpMark = c.lastHpMark;
        rig.game.state.lastSpMark = c.lastSpMark;
        changeSp(rig.game, 3, c.who);
        EXPECT_EQ(marker(kSp1), c.sp1);
        EXPECT_EQ(marker(kSp2), c.sp2);
        EXPECT_EQ(marker(kHp1), c.hp1);
        EXPECT_EQ(rig.game.state.lastSpMark, c.who);
        // A spell-point change records itself in lastSpMark and leaves the hit-point mark alone.
        EXPECT_EQ(rig.game.state.lastHpMark, c.lastHpMark);
        EXPECT_EQ(rig.game.fighter(c.who).sp, 6);
        EXPECT_EQ(rig.game.screen.row(), 5);
        EXPECT_EQ(rig.game.screen.column(), 9);
    }
}

TEST_F(PointsTest, LossAndGainAppearOnThePanel) {
    Int loss = 7;
    changeHp(rig.game, loss, 2);
    EXPECT_EQ(rig.game.fighter(2).hp, 13);
    EXPECT_EQ(rig.text(30, 54, 7), " 13/20 ");
    EXPECT_EQ(marker(kHp2), "-7  ");
    changeSp(rig.game, -2, 1);  // a gain past the maximum stops there
    EXPECT_EQ(rig.game.fighter(1).sp, 9);
    EXPECT_EQ(marker(kSp1), "+2  ") << "the marker shows the gain asked for";
}

TEST_F(PointsTest, GainStopsAtTheMaximumButItsMarkerShowsItAll) {
    // 18 + 5 would be 23. The points stop at 20, but neither the amount nor the marker is cut to
    // the 2 that fitted.
    rig.game.fighter(1).hp = 18;
    Int gain = -5;
    changeHp(rig.game, gain, 1);
    EXPECT_EQ(rig.game.fighter(1).hp, 20);
    EXPECT_EQ(gain, -5);
    EXPECT_EQ(marker(kHp1), "+5  ");
}

TEST_F(PointsTest, ProtectionHalvesEveryChangeToEvenAndTellsTheCaller) {
    struct Case {
        Int amount, applied;
    };
    // A half goes to the even neighbour: 13 gives 6.5 and so 6, 7 gives 3.5 and so 4, 1 gives 0.5
    // and so 0. Gains are halved too, -5 to -2.
    for (const Case& c : {Case{13, 6}, Case{7, 4}, Case{5, 2}, Case{3, 2}, Case{1, 0}, Case{-5, -2}}) {
        SetUp();
        rig.game.fighter(2).hp = 15;
        rig.game.effectsOf(2).protectionRounds = 1;
        Int amount = c.amount;
        changeHp(rig.game, amount, 2);
        EXPECT_EQ(amount, c.applied) << c.amount;
        EXPECT_EQ(rig.game.fighter(2).hp, std::min(15 - c.applied, 20)) << c.amount;
        // The marker shows the halved amount. For 1 that is 0, whose marker is empty, so the place
        // is blank.
        EXPECT_EQ(marker(kHp2), (changeMarker(c.applied) + "    ").substr(0, 4)) << c.amount;
    }
    Int unprotected = 13;
    changeHp(rig.game, unprotected, 1);
    EXPECT_EQ(unprotected, 13) << "only the holder's changes are halved";
}

TEST_F(PointsTest, SpellPointsAreNeverHalvedAndMayGoBelowZero) {
    rig.game.effectsOf(1).protectionRounds = 3;
    changeSp(rig.game, 13, 1);
    // 9 - 13 = -4: the full 13 comes off in spite of the protection, and nothing stops it at 0.
    EXPECT_EQ(rig.game.fighter(1).sp, -4);
    EXPECT_EQ(rig.text(30, 27, 5), "-4/9 ");
}

TEST_F(PointsTest, TheComputersHiddenSpellPointsChangeWithoutAMarker) {
    scribbleMarkers();
    // With this status the panel keeps the spell points hidden, so a marker would give the change
    // away. The points still fall from 9 to 5.
    rig.game.fighter(2).statusShown = 1;
    rig.game.state.lastSpMark = 2;
    changeSp(rig.game, 4, 2);
    EXPECT_EQ(rig.game.fighter(2).sp, 5);
    EXPECT_EQ(marker(kSp2), "    ") << "erased, and nothing written";
    EXPECT_EQ(rig.text(30, 74, 6), "      ");
    EXPECT_EQ(rig.game.state.lastSpMark, 2);
}

TEST_F(PointsTest, OnlyHitPointsBelowZeroEndTheBattle) {
    letTheBattleEnd();
    rig.game.fighter(2).hp = 3;
    Int toZero = 3;
    changeHp(rig.game, toZero, 2);
    EXPECT_EQ(rig.game.fighter(2).hp, 0);
    EXPECT_EQ(battleEnds(), 0u) << "exactly 0 waits for the end of that combatant's own turn";
    Int below = 1;
    changeHp(rig.game, below, 2);
    ASSERT_EQ(battleEnds(), 1u);
    // Read from the recorded ending, because the fighters' own points are restored before changeHp
    // returns.
    EXPECT_EQ(rig.endings.ends[0].hp2, -1) << "the change is made before the battle ends";
    EXPECT_EQ(rig.endings.ends[0].winner, 1);
    EXPECT_EQ(rig.endings.ends[0].how, BattleEnding::FellBelowZero);
    EXPECT_EQ(rig.game.state.battleOver, 1);
    // Far more than the 9 points at hand, so they fall well below zero without a second ending.
    changeSp(rig.game, 50, 1);
    EXPECT_EQ(battleEnds(), 1u) << "spell points never end it";
    EXPECT_EQ(rig.keys.remaining(), 0u);
}

TEST_F(PointsTest, EitherCombatantBelowZeroEndsTheBattleOnAnyChange) {
    letTheBattleEnd();
    // Fighter 1 is already below zero, and the change is a gain for fighter 2: both fighters are
    // looked at after a change, not just the one it touched.
    rig.game.fighter(1).hp = -2;
    Int gain = -1;
    changeHp(rig.game, gain, 2);
    ASSERT_EQ(battleEnds(), 1u);
    EXPECT_EQ(rig.endings.ends[0].hp1, -2);
    EXPECT_EQ(rig.endings.ends[0].winner, 2);
}

TEST_F(PointsTest, HugeLossesSaturateInsteadOfWrapping) {
    letTheBattleEnd();
    rig.game.fighter(2).hp = -30000;
    Int loss = 30000;
    changeHp(rig.game, loss, 2);
    ASSERT_EQ(battleEnds(), 1u);
    // -30000 - 30000 = -60000 is held at the lowest 16-bit value. Wrapping would have given 5536
    // and a healthy fighter.
    EXPECT_EQ(rig.endings.ends[0].hp2, -32768);
}

}  // namespace
}  // namespace zem
