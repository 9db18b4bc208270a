// The end of a battle: the winner, experience and levels, spells gained, who
// stays loaded.
#include <gtest/gtest.h>

#include "combat/end_battle.h"
#include "data/levels.h"
#include "test_combat_rig.h"

namespace zem {
namespace {

using test::below;
using test::CombatRig;

// Conan, a level 1 fighter-mage of class 1, against the computer.
struct EndBattleTest : ::testing::Test {
    CombatRig rig;

    // Runs before each test, and the looped tests call it again for every case. It restores
    // points, levels, class and threshold, but not exp, loadedCount or what the rig recorded, so
    // the loops set or allow for those themselves. Each call also queues one more key for the
    // closing wait.
    void SetUp() override {
        Game& g = rig.game;
        test::giveTwoFighters(g);
        g.state.playerCount = 1;
        g.nameOf(2) = "Computer";
        ClassRecord& cls = g.state.classes[1];
        cls.className = "Warlock";
        cls.hpPerLevel = 10;
        cls.spPerLevel = 4;
        // Indexed by level, so entry 0 is a filler. The blanks around Bolt check trimming, and the
        // empty level 3 checks a level that teaches nothing.
        const char* spells[] = {"", " Bolt ", "Wind", "", "Drain Smoke", "Regeneration"};
        for (int level = 1; level <= 5; ++level) g.state.classSpells[1][static_cast<std::size_t>(level)] = spells[level];
        Combatant& p = g.fighter(1);
        p.classId = 1;
        p.maxSp = 5;
        p.spells = "Bolt";
        p.expNext = 100;
        g.fighter(2).level = 2;
        // A counter on each side that only the winner's upkeeps run down.
        for (int who = 1; who <= 2; ++who) g.effectsOf(who) = CombatEffects{};
        for (int who = 1; who <= 2; ++who) g.effectsOf(who).diffuseRounds = 40;
        rig.keys.press("k");
    }
    Combatant& player() { return rig.game.fighter(1); }
    Combatant& computer() { return rig.game.fighter(2); }
};

// The winner comes from the hit points, not from whose turn it is: turnPlayer starts at 2 and must
// end at 1, because only the player stands above 0.
TEST_F(EndBattleTest, PlayerOneWinsAndEarnsExperience) {
    computer().hp = -4;
    player().hp = 7;
    player().sp = 1;
    player().exp = 30;
    rig.game.state.turnPlayer = 2;  // the computer hurt itself
    // The award is 30 times the winner's level, plus 1, plus a draw below 25 times the loser's
    // level. Here that is 30 + 1 + 10 = 41 with a draw below 50, and 30 + 41 gives the 71 checked
    // below.
    rig.random.then(below(10, 50));  // 30 x 1 + 1 + 10
    endBattle(rig.game);
    EXPECT_EQ(rig.row(1), "Player 1 Wins");
    EXPECT_EQ(rig.row(2), "");
    EXPECT_EQ(rig.row(3), "Exp earned: 41");
    EXPECT_EQ(rig.row(4), "");
    EXPECT_EQ(rig.row(28), "") << "the closing wait prints nothing";
    EXPECT_EQ(player().exp, 71);
    EXPECT_EQ(player().level, 1);
    // The observer hears the change as a signed amount, positive for a gain.
    EXPECT_EQ(rig.endings.experience, std::vector<Int>{41});
    EXPECT_TRUE(rig.endings.levels.empty());
    ASSERT_EQ(rig.endings.count(), 1u);
    EXPECT_EQ(rig.endings.ends[0].winner, 1);
    EXPECT_EQ(rig.endings.ends[0].hp1, 7) << "the points as the battle was decided, before the restore";
    EXPECT_EQ(rig.endings.ends[0].hp2, -4);
    const GameState& s = rig.game.state;
    EXPECT_EQ(s.turnPlayer, 1);
    EXPECT_EQ(s.battleOver, 1);
    EXPECT_EQ(s.loadedCount, 1);
    EXPECT_EQ(rig.game.effectsOf(1).diffuseRounds, 10) << "the winner's counters run 30 upkeeps down";
    EXPECT_EQ(rig.game.effectsOf(2).diffuseRounds, 40);
    // Both fighters are back at their maxima when endBattle returns, so the deciding points can
    // only be read from the recorded ending.
    EXPECT_EQ(player().hp, 20);
    EXPECT_EQ(player().sp, 5);
    EXPECT_EQ(computer().hp, 20);
    EXPECT_EQ(rig.keys.remaining(), 0u);
    // One wait without a time limit was seen, the one that dismisses the result.
    EXPECT_EQ(rig.watch.atKeyWait.size(), 1u);
}

TEST_F(EndBattleTest, AKeyTypedBeforeTheResultDoesNotDismissIt) {
    // A rig of its own is needed, because SetUp has already queued a key in the shared one and the
    // count of remaining keys would be off.
    CombatRig fresh;
    test::giveTwoFighters(fresh.game);
    fresh.game.fighter(2).hp = -1;
    // The "a" is waiting before the battle ends and must be thrown away. The "b" arrives
    // afterwards and is the key that dismisses the result.
    fresh.keys.typeAhead("a").press("b");
    fresh.random.then(0.0);
    endBattle(fresh.game);
    EXPECT_EQ(fresh.keys.discarded, std::vector<std::string>{"a"});
    EXPECT_EQ(fresh.keys.remaining(), 0u);
}

TEST_F(EndBattleTest, TheComputerWinsAndThePlayerLosesHalfTheExperience) {
    // The loser's level fixes spread at 25 times that level, and draw is the value wanted below
    // it.
    struct Case {
        Int winnerLevel, loserLevel, exp;
        int draw, spread;
        std::string line;
        Int expAfter;
    };
    const Case cases[] = {
        {3, 2, 50, 4, 50, "Exp lost: 48", 2},    // 91 + 4 = 95, halved 47.5 to even 48
        {3, 2, 10, 0, 50, "Exp lost: 46", 0},    // 91 halves to 46; never below 0
        {8, 0, 500, 0, 0, "Exp lost: 241", 259}, // 241 doubled above level 7, then halved
        {7, 1, 500, 0, 25, "Exp lost: 106", 394}, // 211 halves to 106: no doubling at 7
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        SetUp();
        rig.game.state.loadedCount = 0;
        computer().level = c.winnerLevel;
        player().level = c.loserLevel;
        player().exp = c.exp;
        player().hp = -3;
        // With a loser of level 0 the spread is 0 and below() would divide by it. A plain 0.7
        // serves instead, since any fraction of 0 adds nothing to the award.
        rig.random.then(c.spread ? below(c.draw, c.spread) : 0.7);
        endBattle(rig.game);
        EXPECT_EQ(rig.row(1), "Player 2 Wins");
        EXPECT_EQ(rig.row(3), c.line);
        EXPECT_EQ(player().exp, c.expAfter);
        // The recorded endings pile up over the cases, so the newest one is read with back().
        ASSERT_FALSE(rig.endings.experience.empty());
        // The first 10 characters are "Exp lost: ". The observer gets the full loss even when exp
        // stops at 0: in the second case it hears -46 although the player had 10 to lose.
        EXPECT_EQ(-rig.endings.experience.back(), std::stoi(c.line.substr(10))) << "the loss as the line shows it";
        EXPECT_EQ(rig.game.state.turnPlayer, 2);
        EXPECT_EQ(rig.game.state.loadedCount, 0) << "a lost battle leaves the count alone";
        EXPECT_EQ(rig.game.effectsOf(2).diffuseRounds, 10);
        EXPECT_EQ(rig.game.effectsOf(1).diffuseRounds, 40);
        EXPECT_EQ(player().hp, 20);
        EXPECT_EQ(rig.random.draws, 1u) << "the draw is made even with a loser of level 0";
        rig.random.draws = 0;
    }
}

// Both are at 0 or below, so the hit points name no winner and turnPlayer decides. The computer's
// lower -5 against 0 makes no difference.
TEST_F(EndBattleTest, DoubleKnockOutGoesToTheActingCombatant) {
    for (const Int acting : {Int{1}, Int{2}}) {
        SCOPED_TRACE(acting);
        SetUp();
        player().hp = 0;
        computer().hp = -5;
        rig.game.state.turnPlayer = acting;
        rig.random.then(0.0);
        endBattle(rig.game);
        EXPECT_EQ(rig.row(1), acting == 1 ? "Player 1 Wins" : "Player 2 Wins");
        EXPECT_EQ(rig.game.state.turnPlayer, acting);
    }
}

TEST_F(EndBattleTest, SeveralLevelsAtOnce) {
    // The computer's level 4 widens the award draw to 25 x 4 = 100, which makes room for the 68.
    computer().hp = -1;
    computer().level = 4;
    player().exp = 0;
    player().expNext = 20;
    rig.random.then(below(68, 100));  // 30 + 1 + 68 = 99: past 20, 40 and 80
    // Each level takes two draws, hit points first. The hit-point gain is the draw below 10 plus
    // 1, the spell-point gain the bare draw below 4: for 6 the draws are 5 and 2, giving "Hp up 6"
    // and "Sp up 2".
    for (int gain : {6, 1, 9}) rig.random.thenEach({below(gain - 1, 10), below(gain % 4, 4)});
    endBattle(rig.game);
    const std::vector<std::string> expected = {
        "Player 1 Wins", "", "Exp earned: 99",
        "", "Level up!", "Spells gained: Wind", "Hp up 6", "Sp up 2",
        "", "Level up!", "Spells gained:", "Hp up 1", "Sp up 1",
        "", "Level up!", "Spells gained: Drain Smoke", "Hp up 9", "Sp up 1",
    };
    for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(rig.row(static_cast<int>(i) + 1), expected[i]) << i + 1;
    EXPECT_EQ(rig.text(11, 1, 16), "Spells gained:  ") << "an empty level still prints the label";
    EXPECT_EQ(player().level, 4);
    EXPECT_EQ(rig.endings.experience, std::vector<Int>{99});
    EXPECT_EQ(rig.endings.levels, (std::vector<Int>{2, 3, 4}));
    // The threshold doubles with each level, 20 to 40 to 80 to 160, and 99 does not pass 160, so
    // the repetition stops at level 4.
    EXPECT_EQ(player().expNext, 160);
    EXPECT_EQ(player().exp, 99);
    // 20 + 6 + 1 + 9 = 36 hit points, and 5 + 2 + 1 + 1 = 9 spell points.
    EXPECT_EQ(player().maxHp, 36);
    EXPECT_EQ(player().maxSp, 9);
    EXPECT_EQ(player().hp, 36) << "the new maxima are restored at once";
    EXPECT_EQ(player().sp, 9);
    EXPECT_EQ(player().spells.trimmed(), "Bolt Wind Drain Smoke");
    // The spell list is a field of fixed length, so it keeps its 300 characters however few spells
    // it holds.
    EXPECT_EQ(player().spells.full().size(), 300u);
}

TEST_F(EndBattleTest, ExperienceEqualToTheThresholdIsNotYetALevel) {
    computer().hp = -1;
    computer().level = 0;
    player().exp = 69;  // + 31
    // Against a loser of level 0 this fraction adds nothing, so the award is 30 + 1 = 31 and exp
    // lands exactly on 100.
    rig.random.then(0.3);
    endBattle(rig.game);
    EXPECT_EQ(player().exp, 100);
    EXPECT_EQ(player().level, 1);
    EXPECT_EQ(rig.row(4), "");
    // Only the award was drawn. A level would have taken two draws more.
    EXPECT_EQ(rig.random.draws, 1u);
}

TEST_F(EndBattleTest, WithoutSpellPointsNoSpellsAreGained) {
    // A class with 0 spell points per level skips the "Spells gained" line altogether, so "Hp up"
    // moves up to row 6, and the old spell list stays as it was.
    rig.game.state.classes[1].spPerLevel = 0;
    player().maxSp = 0;
    player().spells = "Old";
    computer().hp = -1;
    player().exp = 99;
    // The award is 31, so 99 + 31 = 130 passes 100 once. The 0.9 belongs to the spell points,
    // where a share of 0 is still 0.
    rig.random.thenEach({0.0, below(3, 10), 0.9});
    endBattle(rig.game);
    EXPECT_EQ(rig.row(5), "Level up!");
    EXPECT_EQ(rig.row(6), "Hp up 4");
    EXPECT_EQ(rig.row(7), "Sp up 0");
    EXPECT_EQ(player().spells.trimmed(), "Old");
}

TEST_F(EndBattleTest, PastTheClassTableNoSpellsAreGained) {
    player().level = 15;
    computer().hp = -1;
    computer().level = 0;
    // The winner's level is above 7, so the award doubles: (30 x 15 + 1) x 2 = 902. 99 + 902 =
    // 1001 passes 1000 but not the next threshold, 2000.
    player().exp = 99;  // + 902 passes 1000 once
    player().expNext = 1000;
    rig.random.thenEach({0.0, 0.0, 0.0});
    endBattle(rig.game);
    EXPECT_EQ(player().level, 16);
    EXPECT_EQ(rig.text(6, 1, 20), "Spells gained:      ");
    // The fighter began with Bolt alone, yet ends with the whole list up to level 15: the list is
    // rebuilt from the class table, not added to.
    EXPECT_EQ(player().spells.trimmed(), trimBlanks(spellsUpToLevel(rig.game.state, 1, 15)));
}

// The threshold doubles up to the largest value and stays there; the
// repetition ends when it can rise no more.
TEST_F(EndBattleTest, TheLevelThresholdSaturatesAndTheRepetitionEnds) {
    struct Case {
        Int exp, expNext;
        Int levelsGained, expNextAfter, expAfter;
    };
    const Case cases[] = {
        {32500, 20000, 1, 32767, 32767},  // 32500 + 482 saturates; 40000 saturates too
        {50, 0, 1, 0, 532},               // a threshold of 0 cannot double: one level only
        {50, -7, 1, -14, 532},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expNext);
        SetUp();
        computer().hp = -1;
        computer().level = 0;
        // At level 8 the award is (30 x 8 + 1) x 2 = 482, so 50 becomes 532, and 32500 would
        // become 32982, past the 16-bit limit of 32767.
        player().level = 8;
        player().exp = c.exp;
        player().expNext = c.expNext;
        rig.random.then(0.0);
        // Two draws for each expected level. In the first case 32767 passes 20000 but not the
        // saturated 32767, so there is one level and no more.
        for (int i = 0; i < c.levelsGained; ++i) rig.random.thenEach({0.0, 0.0});
        endBattle(rig.game);
        EXPECT_EQ(player().level, 8 + c.levelsGained);
        EXPECT_EQ(player().expNext, c.expNextAfter);
        EXPECT_EQ(player().exp, c.expAfter);
    }
}

TEST_F(EndBattleTest, TwoPlayerGameUnloadsBoth) {
    GameState& s = rig.game.state;
    s.playerCount = 2;
    s.loadedCount = 2;
    rig.game.nameOf(2) = "Thog";
    computer().hp = -2;
    player().exp = 5;
    // The draw is used up although nobody gains from it, so the random sequence runs as in a game
    // against the computer.
    rig.random.then(0.5);
    endBattle(rig.game);
    EXPECT_EQ(rig.row(1), "Player 1 Wins");
    EXPECT_EQ(rig.row(3), "2P game - no Exp earned");
    EXPECT_TRUE(rig.endings.experience.empty()) << "nobody's experience changes";
    EXPECT_EQ(rig.random.draws, 1u) << "the experience draw is made all the same";
    EXPECT_EQ(player().exp, 5);
    EXPECT_EQ(s.loadedCount, 0);
    // Unloading clears the name and the points of both fighters, the winner included, after the
    // winner's upkeeps have run.
    for (int who = 1; who <= 2; ++who) {
        EXPECT_EQ(rig.game.nameOf(who), "") << who;
        EXPECT_EQ(rig.game.fighter(who).hp, 0) << who;
        EXPECT_EQ(rig.game.fighter(who).sp, 0) << who;
    }
    EXPECT_EQ(rig.game.effectsOf(1).diffuseRounds, 10);
    EXPECT_EQ(s.battleOver, 1);
}

}  // namespace
}  // namespace zem
