// The computer's spell choice with forced draws: its rules, its tries, and
// what fruitless tries come to.
#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

#include "combat/tactics.h"
#include "console/seeded_random.h"
#include "test_magic_fixture.h"

namespace zem {
namespace {

using test::MagicGame;

// The computer (C, combatant 2) against the player (P, combatant 1): both at
// 20 hit points and 10 spell points, close together, the player's toHit 11.
struct Situation {
    Combatant& p;
    Combatant& c;
    CombatEffects& pFx;
    CombatEffects& cFx;
    GameState& state;
};

struct ChoiceCase {
    const char* what;
    std::function<void(Situation&)> setUp;
    std::vector<std::pair<int, int>> draws;  // (v, n): the draw of 1 to n gives v
    Spell result;
    std::size_t drawsMade;
    int cSpAfter = -1;  // -1: unchanged
};

void prepare(Game& game) {
    game.state.playerCount = 1;
    game.state.turnPlayer = 2;
    game.state.range = 1;
    for (int who = 1; who <= 2; ++who) {
        game.fighter(who).hp = 20;
        game.fighter(who).sp = 10;
    }
}
void prepare(MagicGame& h) { prepare(h.game); }

TEST(ComputerSpellChoice, FollowsItsRulesWithForcedDraws) {
    const ChoiceCase cases[] = {
        {"without Transmute, a last spell point is given up", [](Situation& s) {
             s.c.sp = 1;
             s.c.spells = "Bolt";
         },
         {}, Spell::Exit, 0, 0},
        {"three points and Transmute known: Bolt", [](Situation& s) {
             s.c.sp = 3;
             s.c.spells = "Bolt Transmute";
         },
         {}, Spell::Bolt, 0},
        {"two points and ten hit points: Transmute", [](Situation& s) {
             s.c.sp = 2;
             s.c.spells = "Transmute";
         },
         {}, Spell::Transmute, 0},
        {"apart from a player without spell points: Wind", [](Situation& s) {
             s.state.range = 2;
             s.p.sp = 0;
             s.c.sp = 4;
             s.c.spells = "Wind";
         },
         {}, Spell::Wind, 0},
        {"damage, first choice: Ball Of Fire", [](Situation& s) {
             s.c.sp = 8;
             s.c.spells = "Ball Of Fire";
         },
         {{1, 4}, {1, 6}, {1, 5}}, Spell::BallOfFire, 3},
        {"a player without spell points turns the category to damage", [](Situation& s) {
             s.p.sp = 0;
             s.c.sp = 8;
             s.c.spells = "Drain";
         },
         {{3, 4}, {5, 10}, {1, 6}, {5, 5}}, Spell::Drain, 4},
        {"... except on a 1 of 10", [](Situation& s) {
             s.p.sp = 0;
             s.p.toHit = 10;
             s.c.spells = "Drain Smoke";
         },
         {{4, 4}, {1, 10}, {1, 6}}, Spell::Smoke, 3},
        {"Spell Drain on a 6 in category 2", [](Situation& s) {
             s.c.sp = 7;
             s.p.sp = 4;
             s.c.spells = "Spell Drain";
         },
         {{2, 4}, {6, 6}}, Spell::SpellDrain, 2},
        {"a candidate of an abandoned try is chosen by a later try that sets none", [](Situation& s) {
             s.c.sp = 9;
             s.c.spells = "Backlash";
             s.cFx.leechRounds = 1;
             s.pFx.immuneRounds = 1;
         },
         {{2, 4}, {1, 6}, {2, 6}, {3, 4}, {1, 6}, {1, 4}, {2, 2}}, Spell::Backlash, 7},
        {"a draw met again sets its candidate again, though its try is abandoned", [](Situation& s) {
             s.c.sp = 9;
             s.c.spells = "Backlash";
             s.cFx.leechRounds = 1;
             s.pFx.immuneRounds = 1;
         },
         // Backlash and abandoned; Drain (unknown) kept; Backlash again; a try that sets none.
         {{2, 4}, {1, 6}, {2, 6}, {1, 4}, {1, 6}, {5, 5}, {2, 4}, {1, 6}, {2, 6}, {3, 4}, {1, 6}, {1, 4}, {2, 2}},
         Spell::Backlash, 13},
        {"control, first choice: Stop", [](Situation& s) {
             s.c.sp = 11;
             s.c.spells = "Stop";
         },
         {{3, 4}, {1, 6}, {1, 4}}, Spell::Stop, 3},
        {"few spell points turn damage into the situational category: Sacrifice", [](Situation& s) {
             s.c.hp = 30;
             s.c.sp = 5;
             s.c.spells = "Sacrifice";
         },
         {{1, 4}, {1, 6}}, Spell::Sacrifice, 2},
        {"situational: Fire Wall against a player without spell points", [](Situation& s) {
             s.p.sp = 0;
             s.c.sp = 9;
             s.c.spells = "Fire Wall";
         },
         {{4, 4}, {1, 10}, {1, 6}}, Spell::FireWall, 3},
        {"situational: Bolt against a weak player", [](Situation& s) {
             s.p.hp = 7;
             s.c.sp = 3;
             s.c.spells = "Bolt";
         },
         {{4, 4}, {1, 6}}, Spell::Bolt, 2},
        {"situational: Evade on a 2 though the player is slowed", [](Situation& s) {
             s.p.toHit = 10;
             s.pFx.slowRounds = 1;
             s.c.spells = "Evade";
         },
         {{4, 4}, {1, 6}, {2, 3}}, Spell::Evade, 3},
        {"situational: a slowed player and no 2 abandon the try", [](Situation& s) {
             s.p.toHit = 10;
             s.pFx.slowRounds = 1;
             s.c.spells = "Evade";
         },
         {{4, 4}, {1, 6}, {1, 3}, {4, 4}, {1, 6}, {2, 3}}, Spell::Evade, 6},
        {"Protection is never prepared by the situational category", [](Situation& s) {
             s.p.hp = 30;
             s.c.sp = 12;
             s.c.spells = "Protection Drain";
             s.cFx.regenAmount = 1;
             s.pFx.slowRounds = 1;
         },
         {{4, 4}, {1, 6}, {1, 3}, {2, 4}, {1, 6}, {5, 6}, {1, 4}, {1, 6}, {5, 5}}, Spell::Drain, 9},
    };
    for (const ChoiceCase& c : cases) {
        SCOPED_TRACE(c.what);
        MagicGame h;
        prepare(h);
        Situation s{h.game.fighter(1), h.game.fighter(2), h.game.effectsOf(1), h.game.effectsOf(2), h.game.state};
        c.setUp(s);
        for (const auto& [value, n] : c.draws) h.random.then((value - 0.5) / n);
        const Int spBefore = h.bob().sp;
        const Spell chosen = chooseComputerSpell(h.game);
        EXPECT_EQ(chosen, c.result) << spellName(chosen) << " instead of " << spellName(c.result);
        EXPECT_EQ(h.random.draws, c.drawsMade);
        EXPECT_EQ(h.bob().sp, c.cSpAfter < 0 ? spBefore : c.cSpAfter);
    }
}

// A spell that only one sub-choice of one category reaches, on counters
// the opponent has running, is still chosen on its draws: the tries are
// thrown unseen only where none of them can reach a spell the computer knows.
TEST(ComputerSpellChoice, ASpellOnlyOneSubChoiceReachesIsStillChosen) {
    const ChoiceCase cases[] = {
        {"Protection, the last hindrance, on thirteen points", [](Situation& s) {
             s.c.sp = 13;
             s.c.spells = "Protection";
         },
         {{2, 4}, {1, 6}, {6, 6}}, Spell::Protection, 3},
        {"Regeneration, the fifth hindrance", [](Situation& s) { s.c.spells = "Regeneration"; },
         {{2, 4}, {1, 6}, {5, 6}}, Spell::Regeneration, 3},
        {"Immune, passed on to by a player under Evade and Depress", [](Situation& s) {
             s.c.spells = "Immune";
             s.pFx.evadeRounds = 1;
             s.pFx.depressRounds = 1;
         },
         {{3, 4}, {1, 6}, {4, 4}}, Spell::Immune, 3},
        {"Evade on the one draw of three a slowed player leaves", [](Situation& s) {
             s.p.toHit = 10;
             s.pFx.slowRounds = 1;
             s.c.sp = 5;
             s.c.spells = "Evade";
         },
         {{4, 4}, {1, 6}, {2, 3}}, Spell::Evade, 3},
    };
    for (const ChoiceCase& c : cases) {
        SCOPED_TRACE(c.what);
        MagicGame h;
        prepare(h);
        h.game.fighter(1).toHit = 15;  // Evade is no way out, but where a case says
        Situation s{h.game.fighter(1), h.game.fighter(2), h.game.effectsOf(1), h.game.effectsOf(2), h.game.state};
        c.setUp(s);
        for (const auto& [value, n] : c.draws) h.random.then((value - 0.5) / n);
        EXPECT_EQ(chooseComputerSpell(h.game), c.result);
        EXPECT_EQ(h.random.draws, c.drawsMade);
    }
}

// What the rules made of a draw in one choice does not carry into the next:
// the same draws mean something else once the points have changed.
TEST(ComputerSpellChoice, EachChoiceWorksOutItsDrawsAfresh) {
    MagicGame h;
    prepare(h);
    h.bob().spells = "Ball Of Fire Drain";
    h.bob().sp = 8;
    for (const auto& [value, n] : {std::pair{1, 4}, {1, 6}, {1, 5}}) h.random.then((value - 0.5) / n);
    EXPECT_EQ(chooseComputerSpell(h.game), Spell::BallOfFire);
    h.bob().sp = 7;  // too few for Ball Of Fire: the same draws abandon the try
    for (const auto& [value, n] : {std::pair{1, 4}, {1, 6}, {1, 5}, {1, 4}, {1, 6}, {5, 5}}) {
        h.random.then((value - 0.5) / n);
    }
    EXPECT_EQ(chooseComputerSpell(h.game), Spell::Drain);
    EXPECT_EQ(h.random.draws, 9u);
}

// What a choice looked up about the computer's spells holds for the next
// choice only while its spell text is the same.
TEST(ComputerSpellChoice, ASpellTextChangedBetweenChoicesIsLookedUpAnew) {
    MagicGame h;
    prepare(h);
    const auto drawDrain = [&h] {
        for (const auto& [value, n] : {std::pair{1, 4}, {1, 6}, {5, 5}}) h.random.then((value - 0.5) / n);
    };
    h.bob().spells = "Drain";
    drawDrain();
    EXPECT_EQ(chooseComputerSpell(h.game), Spell::Drain);
    h.bob().spells = "Lightning Strike";  // Drain forgotten: the same draws find nothing
    drawDrain();
    for (const auto& [value, n] : {std::pair{1, 4}, {1, 6}, {3, 5}}) h.random.then((value - 0.5) / n);
    EXPECT_EQ(chooseComputerSpell(h.game), Spell::LightningStrike);
    EXPECT_EQ(h.random.draws, 9u);
}

// Every try of these ends in the situational category (few spell points) and
// is abandoned there (the player's toHit is above 10): three draws a try.
struct FruitlessTries : ::testing::Test {
    MagicGame h;
    void SetUp() override {
        prepare(h);
        h.bob().sp = 5;
        h.game.fighter(1).toHit = 15;
    }
    void drawTries(int tries) {
        for (int i = 0; i < 3 * tries; ++i) h.random.then(0.0);
    }
};

TEST_F(FruitlessTries, AThousandOfThemGiveUpCastingWithTheSpellPoints) {
    drawTries(1000);
    EXPECT_EQ(chooseComputerSpell(h.game), Spell::Exit);
    EXPECT_EQ(h.random.draws, 3000u);
    EXPECT_EQ(h.bob().sp, 0);
}

TEST_F(FruitlessTries, AfterTwoHundredAndFiftyBoltIsOfferedToAWeakComputer) {
    h.bob().spells = "Bolt";
    h.bob().hp = 14;
    drawTries(250);
    EXPECT_EQ(chooseComputerSpell(h.game), Spell::Bolt);
    EXPECT_EQ(h.random.draws, 750u);
}

TEST_F(FruitlessTries, AfterTwoHundredAndFiftyTransmuteIsOfferedToAStrongOne) {
    h.bob().spells = "Transmute";
    drawTries(250);
    EXPECT_EQ(chooseComputerSpell(h.game), Spell::Transmute);
    EXPECT_EQ(h.random.draws, 750u);
    EXPECT_EQ(h.bob().sp, 5);
}

// On the game's own generator, tries that can reach no spell the computer
// knows throw no dice one by one, and leave the generator where their 750
// draws would have.
TEST(FruitlessTriesOnTheGamesGenerator, LeaveItWhereTheirDrawsWould) {
    SeededRandom random(5);
    SeededRandom twin(5);
    test::GameOn on(random);
    prepare(on.game);
    on.game.fighter(2).sp = 5;
    on.game.fighter(2).hp = 14;
    on.game.fighter(2).spells = "Bolt";
    on.game.fighter(1).toHit = 15;
    EXPECT_EQ(chooseComputerSpell(on.game), Spell::Bolt);
    for (int i = 0; i < 750; ++i) twin.fraction();
    EXPECT_EQ(random.fraction(), twin.fraction());
}

// Tries that fail by the luck of their draws do not make a run fruitless: a
// later try that draws a spell the computer knows still casts it.
TEST_F(FruitlessTries, ManyUnluckyTriesStillLeaveALuckyOneItsSpell) {
    h.bob().sp = 10;  // enough for Drain, so damage can succeed
    h.bob().spells = "Drain";
    const int unlucky = 20;
    for (int i = 0; i < unlucky; ++i) {
        // Situational, abandoned against the player's toHit of 15.
        for (const auto& [value, n] : {std::pair{4, 4}, {1, 6}, {1, 3}}) h.random.then((value - 0.5) / n);
    }
    for (const auto& [value, n] : {std::pair{1, 4}, {1, 6}, {5, 5}}) h.random.then((value - 0.5) / n);
    EXPECT_EQ(chooseComputerSpell(h.game), Spell::Drain);
    EXPECT_EQ(h.random.draws, 3u * unlucky + 3u);
}

// A run that cannot succeed draws exactly what its tries would draw, also
// when the opponent's empty spell points add a draw to every try.
TEST_F(FruitlessTries, AgainstAnOpponentWithoutSpellPointsEveryTryDrawsFour) {
    h.game.fighter(1).sp = 0;
    for (int i = 0; i < 4 * 1000; ++i) h.random.then(0.0);
    EXPECT_EQ(chooseComputerSpell(h.game), Spell::Exit);
    EXPECT_EQ(h.random.draws, 4000u);
    EXPECT_EQ(h.bob().sp, 0);
}

// Under a lasting effect a control draw takes one draw more, so a run that
// cannot succeed draws as many as its categories ask: four for every control
// try, three for the others.
TEST_F(FruitlessTries, UnderALastingEffectEveryControlTryDrawsOneMore) {
    h.bobFx().leechRounds = 2;
    std::size_t scripted = 0;
    for (int i = 0; i < 1000; ++i) {
        const bool control = i % 3 == 0;
        h.random.then(control ? 0.6 : 0.0);  // category 3, else 1 (turned situational)
        const int more = control ? 3 : 2;
        for (int k = 0; k < more; ++k) h.random.then(0.0);
        scripted += 1 + static_cast<std::size_t>(more);
    }
    EXPECT_EQ(chooseComputerSpell(h.game), Spell::Exit);
    EXPECT_EQ(h.random.draws, scripted);
    EXPECT_EQ(h.bob().sp, 0);
}

}  // namespace
}  // namespace zem
