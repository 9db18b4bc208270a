// The computer's choice of action, situation by situation, with forced draws.
#include <gtest/gtest.h>

#include <optional>

#include "combat/tactics.h"
#include "test_combat_rig.h"

namespace zem {
namespace {

using test::CombatRig;

// A table of battle situations is played through the computer's choice of action, first for
// fighter 2 with chooseComputerAction and then for fighter 1 with chooseActionFor, and both must
// give the same letter. A row holds the chooser's spell points, hit points and to-hit, the
// opponent's hit points, the range, and whether the chooser is under Wind or knows Transmute. Each
// row gets a new rig, so no draw or effect carries over to the next.
struct Situation {
    const char* what;
    Int cSp, cHp, pHp, cToHit, range;
    bool wind, transmute;
    std::optional<int> die;  // the 1-to-6 draw, when one is made
    const char* letter;
};

// Several rows sit on either side of a limit: 5 against 16 hit points is 11 behind and casts, 5
// against 15 is 10 behind and attacks. "M" stands for the attack at any range, so it is also the
// answer where a row says shoot.
const Situation kSituations[] = {
    {"no spell points, close: attack", 0, 20, 10, 12, 1, false, false, {}, "M"},
    {"no spell points, apart and healthier: advance", 0, 20, 10, 12, 2, false, false, {}, "A"},
    {"no spell points, apart, weaker but under Wind: advance", 0, 10, 20, 12, 2, true, false, {}, "A"},
    {"no spell points, apart and weaker: shoot", 0, 10, 20, 12, 2, false, false, {}, "M"},
    {"no spell points, apart, healthier but at 5: shoot", 0, 5, 3, 12, 2, false, false, {}, "M"},
    {"spell points and a poor to-hit: cast", 5, 10, 10, 11, 2, false, false, {}, "C"},
    {"good to-hit, not ahead, a 3: cast after all", 5, 10, 10, 10, 2, false, false, 3, "C"},
    {"good to-hit, not ahead, not a 3: attack", 5, 10, 10, 10, 1, false, false, 4, "M"},
    {"good to-hit, ahead: cast whatever the die", 5, 11, 10, 10, 1, false, false, 1, "C"},
    {"one point, weak: attack", 1, 6, 8, 12, 1, false, true, {}, "M"},
    {"one point, far behind, knows Transmute: cast", 1, 5, 16, 11, 1, false, true, {}, "C"},
    {"one point, far behind, no Transmute: attack", 1, 5, 16, 11, 1, false, false, {}, "M"},
    {"one point, behind by only 10: attack", 1, 5, 15, 11, 1, false, true, {}, "M"},
    {"one point, healthy, knows Transmute: cast", 1, 8, 3, 12, 2, false, true, {}, "C"},
    // The advance was decided before the cast turned into an attack.
    {"one point, healthy, no Transmute, apart: shoot", 1, 8, 3, 12, 2, false, false, {}, "M"},
    {"negative spell points: attack", -3, 4, 30, 12, 1, false, true, {}, "M"},
};

TEST(ComputerTactics, ChoosesItsActionStepByStep) {
    for (const Situation& s : kSituations) {
        SCOPED_TRACE(s.what);
        CombatRig rig;
        Game& g = rig.game;
        test::giveTwoFighters(g);
        Combatant& c = g.fighter(2);
        c.sp = s.cSp;
        c.hp = s.cHp;
        c.toHit = s.cToHit;
        c.spells = s.transmute ? "Bolt Transmute" : "Bolt Drain";
        g.fighter(1).hp = s.pHp;
        g.effectsOf(2).windRounds = s.wind ? 2 : 0;
        g.state.range = s.range;
        // The draw counts from 0, so a die of 3 is scripted as 2 below 6. Rows without a die
        // script nothing, and the draw count below proves that none was taken.
        if (s.die) rig.random.then(test::below(*s.die - 1, 6));
        EXPECT_EQ(chooseComputerAction(g), s.letter);
        EXPECT_EQ(rig.random.draws, s.die ? 1u : 0u) << "the die is cast only when the rule needs it";
        EXPECT_EQ(c.sp, s.cSp) << "choosing an action spends nothing";
    }
}

// Player 1 under the same rules, for games with the computer on both sides.
TEST(ComputerTactics, TheSameRulesServeEitherSide) {
    for (const Situation& s : kSituations) {
        SCOPED_TRACE(s.what);
        CombatRig rig;
        Game& g = rig.game;
        test::giveTwoFighters(g);
        Combatant& c = g.fighter(1);
        c.sp = s.cSp;
        c.hp = s.cHp;
        c.toHit = s.cToHit;
        c.spells = s.transmute ? "Transmute" : "";
        g.fighter(2).hp = s.pHp;
        g.effectsOf(1).windRounds = s.wind ? 2 : 0;
        // Set the opposite way to the chooser's own wind, so looking at the wrong side would
        // change the choice in the rows where wind matters.
        g.effectsOf(2).windRounds = s.wind ? 0 : 3;  // the opponent's wind does not count
        g.state.range = s.range;
        if (s.die) rig.random.then(test::below(*s.die - 1, 6));
        EXPECT_EQ(chooseActionFor(g, 1), s.letter);
    }
}

}  // namespace
}  // namespace zem
