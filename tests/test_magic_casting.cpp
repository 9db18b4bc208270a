// The casting roll and the saving throw against their counters, and the
// rounds a timed spell is paid for.
#include <gtest/gtest.h>

#include "magic/casting.h"
#include "test_magic_fixture.h"

namespace zem {
namespace {

using test::MagicGame;

// Ann (toCast 10, 20 of 20 spell points) casts at Bob; both have 12 to save.
struct CastCase {
    const char* what;
    // Queued before setUp runs, so a d20 that setUp adds is the saving throw that follows it.
    int roll;
    // The whole price of an untimed spell, but the price of a single round for a timed one.
    Int cost;
    // A timed spell that succeeds leaves the spell points alone here, because its price depends on
    // the rounds picked later in chooseRounds.
    bool timed;
    // True leaves out the target's saving throw, so such a case needs no second d20.
    bool noSave;
    std::function<void(MagicGame&)> setUp;
    CastResult result;
    Int annSp;
    // Bob starts with 20, which is also his maximum; his points can rise only where a case lowers
    // them first and the drain hands him the cost.
    Int bobSp;
    std::vector<std::string> lines;  // shown from row 4 on
};

// The table follows the order of the checks: a 20 ends them at once, then come the roll against
// toCast, the price, the drain, the diffusion and last the save. In the first drained case Ann
// goes from 20 to 13, and Bob's 16 + 7 = 23 is cut to his maximum of 20.
TEST(CastRoll, RollsPaysAndChecksTheCountersOnTheCaster) {
    const auto none = [](MagicGame&) {};
    const CastCase cases[] = {
        {"a 20 is perfect even out of reach and unaffordable, and pays nothing", 20, 7, false, true,
         [](MagicGame& h) {
             h.ann().toCast = 25;
             h.ann().sp = 6;
             h.annFx().spellDrainRounds = 2;
             h.annFx().diffuseRounds = 2;
             h.annFx().reflectCharge = 3;
         },
         CastResult::Perfect, 6, 20, {"Perfect Cast"}},
        {"a roll equal to toCast succeeds and pays", 10, 7, false, true, none, CastResult::Cast, 13, 20,
         {"Spell Cast"}},
        {"a roll below toCast fails for nothing", 9, 7, false, true, none, CastResult::Failed, 20, 20,
         {"Spell Failed"}},
        {"Leech shown at 6 costs 7", 15, 7, false, false, [](MagicGame& h) { h.ann().sp = 6; }, CastResult::Failed,
         6, 20, {"Spell Cast", "Not Enough SP"}},
        {"a timed spell is not paid here", 15, 2, true, true, none, CastResult::Cast, 20, 20, {"Spell Cast"}},
        {"drained: the caster pays, the other gains up to its maximum", 15, 7, false, true,
         [](MagicGame& h) {
             h.annFx().spellDrainRounds = 3;
             h.annFx().diffuseRounds = 2;
             h.bob().sp = 16;
         },
         CastResult::Failed, 13, 20, {"Spell Cast", "Spell Drained"}},
        {"a drained timed spell costs one round", 15, 2, true, true,
         [](MagicGame& h) {
             h.annFx().spellDrainRounds = 3;
             h.bob().sp = 10;
         },
         CastResult::Failed, 18, 12, {"Spell Cast", "Spell Drained"}},
        {"diffused: an untimed spell is paid all the same", 15, 7, false, true,
         [](MagicGame& h) { h.annFx().diffuseRounds = 2; }, CastResult::Failed, 13, 20,
         {"Spell Cast", "Spell Diffused"}},
        {"diffused: a timed spell costs nothing", 15, 2, true, true, [](MagicGame& h) { h.annFx().diffuseRounds = 2; },
         CastResult::Failed, 20, 20, {"Spell Cast", "Spell Diffused"}},
        {"the target's save", 15, 7, false, false, [](MagicGame& h) { h.d20(12); }, CastResult::Saved, 13, 20,
         {"Spell Cast", "Bob ToSave 12 - 12", "Spell Saved"}},
        {"the target's failed save", 15, 7, false, false, [](MagicGame& h) { h.d20(11); }, CastResult::Cast, 13, 20,
         {"Spell Cast", "Bob ToSave 12 - 11", "Save Failed"}},
        {"a 20 always saves", 15, 7, false, false,
         [](MagicGame& h) {
             h.bob().toSave = 24;
             h.d20(20);
         },
         CastResult::Saved, 13, 20, {"Spell Cast", "Bob ToSave 24 - 20", "Spell Saved"}},
    };
    for (const CastCase& c : cases) {
        SCOPED_TRACE(c.what);
        MagicGame h;
        h.d20(c.roll);
        c.setUp(h);
        // Read after setUp, since the first case raises it to 25, and before the cast, so that the
        // expected line shows the value the roll was held against.
        const int toCast = h.ann().toCast;
        EXPECT_EQ(castRoll(h.game, c.noSave, c.cost, c.timed), c.result);
        EXPECT_EQ(h.ann().sp, c.annSp);
        EXPECT_EQ(h.bob().sp, c.bobSp);
        EXPECT_EQ(h.row(1), "Player 1");
        EXPECT_EQ(h.row(3), "Ann ToCast " + std::to_string(toCast) + " - " + std::to_string(c.roll));
        for (std::size_t i = 0; i < c.lines.size(); ++i) EXPECT_EQ(h.row(4 + static_cast<int>(i)), c.lines[i]);
        // The row below the expected lines must be blank, which catches a message too many, such
        // as a diffusion reported after a drain.
        EXPECT_EQ(h.row(4 + static_cast<int>(c.lines.size())), "");
        // No case here reflects the spell or sets a backlash, so the turn stays with Ann and her
        // hit points stay at 30.
        EXPECT_EQ(h.game.state.turnPlayer, 1);
        EXPECT_EQ(h.ann().hp, 30);
    }
}

TEST(CastRoll, WithBothDrainAndDiffuseTheDrainCatchesTheFirstSpellAndDiffuseTheNext) {
    MagicGame h;
    h.annFx().spellDrainRounds = 2;
    h.annFx().diffuseRounds = 3;
    h.bob().sp = 10;
    h.d20(15).d20(15);
    EXPECT_EQ(castRoll(h.game, true, 4, false), CastResult::Failed);
    EXPECT_EQ(h.row(5), "Spell Drained");
    // Catching a spell uses up the whole counter, from 2 straight to 0, while the diffusion behind
    // it keeps its 3 for the next cast.
    EXPECT_EQ(h.annFx().spellDrainRounds, 0);
    EXPECT_EQ(h.annFx().diffuseRounds, 3);
    EXPECT_EQ(h.bob().sp, 14);
    EXPECT_EQ(castRoll(h.game, true, 4, false), CastResult::Failed);
    EXPECT_EQ(h.row(5), "Spell Diffused");
    EXPECT_EQ(h.annFx().diffuseRounds, 0);
    // Both failed casts were paid for: 20 - 4 - 4 = 12. Bob gained only from the drained one, 10 +
    // 4 = 14.
    EXPECT_EQ(h.ann().sp, 12);
    EXPECT_EQ(h.bob().sp, 14);
}

TEST(CastRoll, APerfectCastLeavesEveryCounterInPlace) {
    MagicGame h;
    h.d20(20);
    h.annFx().spellDrainRounds = 2;
    h.annFx().diffuseRounds = 3;
    h.annFx().backlashRounds = 4;
    h.annFx().reflectCharge = 5;
    // A save is allowed here and a backlash is waiting, yet the single scripted d20 is enough,
    // because a perfect cast skips both.
    EXPECT_EQ(castRoll(h.game, false, 7, false), CastResult::Perfect);
    EXPECT_EQ(h.annFx().spellDrainRounds, 2);
    EXPECT_EQ(h.annFx().diffuseRounds, 3);
    EXPECT_EQ(h.annFx().backlashRounds, 4);
    EXPECT_EQ(h.annFx().reflectCharge, 5);
    EXPECT_EQ(h.random.draws, 1u);  // no save, no backlash
}

TEST(CastRoll, BacklashHurtsTheCasterUnlessImmune) {
    MagicGame h;
    // The casting roll comes first, then the backlash die of 1 to 6, which takes 5 of Ann's 30 hit
    // points.
    h.d20(15).roll(5, 1, 6);
    h.annFx().backlashRounds = 2;
    EXPECT_EQ(castRoll(h.game, true, 2, false), CastResult::Cast);
    EXPECT_EQ(h.ann().hp, 25);
    EXPECT_EQ(h.text(29, 3, 2), "-5");
    EXPECT_EQ(h.annFx().backlashRounds, 2);  // it lasts its rounds

    MagicGame immune;
    immune.d20(15);
    immune.annFx().backlashRounds = 2;
    immune.annFx().immuneRounds = 1;
    EXPECT_EQ(castRoll(immune.game, true, 2, false), CastResult::Cast);
    EXPECT_EQ(immune.ann().hp, 30);
    // Immunity skips the backlash die itself, not just its damage, so only the casting roll is
    // drawn.
    EXPECT_EQ(immune.random.draws, 1u);
}

TEST(CastRoll, AReflectedSpellTurnsRoundAndItsCasterSavesAgainstItsOwnValue) {
    MagicGame h;
    h.annFx().reflectCharge = 3;
    h.annFx().backlashRounds = 1;
    h.ann().toSave = 9;
    // The script fixes the order: casting roll 15, backlash 2, then the save of 8, which fails
    // against Ann's own 9.
    h.d20(15).roll(2, 1, 6).d20(8);
    EXPECT_EQ(castRoll(h.game, false, 7, false), CastResult::Cast);
    EXPECT_EQ(h.game.state.turnPlayer, 2);
    // The charge does not count down from 3 but becomes -1, the mark by which chooseRounds later
    // knows a reflected spell.
    EXPECT_EQ(h.annFx().reflectCharge, -1);
    EXPECT_EQ(h.ann().hp, 28);  // the backlash came before the reflection
    EXPECT_EQ(h.ann().sp, 13);  // the caster paid
    EXPECT_EQ(h.row(4), "Spell Cast");
    EXPECT_EQ(h.row(5), "Spell Reflected");
    EXPECT_EQ(h.row(6), "Ann ToSave 9 - 8");
    EXPECT_EQ(h.row(7), "Save Failed");
}

TEST(ChooseRounds, AHumanPicksOneOfTheAffordableRoundsAndPaysForThem) {
    MagicGame h;
    h.ann().sp = 6;
    // With 6 points at 2 a round only 1 to 3 are accepted, so 4 and 9 are passed over and 3 takes
    // the points to 0.
    h.keys.press("4").press("9").press("3");  // 4 rounds would cost 8
    EXPECT_EQ(chooseRounds(h.game, 2, 4), 3);
    EXPECT_EQ(h.ann().sp, 0);
    EXPECT_EQ(h.row(1), "Player 1 - Rounds");
    EXPECT_EQ(h.row(2), "");
    EXPECT_EQ(h.row(3), "Ann?");
    EXPECT_EQ(h.row(4), "(1RND:2SP)");
    EXPECT_EQ(h.row(5), "");
    EXPECT_EQ(h.text(29, 23, 3), "-6 ");
}

TEST(ChooseRounds, TheCostLineNeedsTheSpellPointsShown) {
    MagicGame h;
    // With statusShown at 1 the price is held back from the screen, but it is charged all the
    // same: 20 - 3 = 17.
    h.ann().statusShown = 1;
    h.keys.press("1");
    EXPECT_EQ(chooseRounds(h.game, 3, 3), 1);
    EXPECT_EQ(h.row(3), "Ann?");
    EXPECT_EQ(h.row(4), "");
    EXPECT_EQ(h.ann().sp, 17);
}

TEST(ChooseRounds, TheComputerKeepsMoreThanFiveSpellPointsWhenItCan) {
    const struct {
        Int perRound, wanted, sp, rounds;
    } cases[] = {
        {2, 4, 9, 3},   // 9 - 8 = 1 is 5 or less: one round fewer
        {2, 4, 20, 4},  // plenty
        {2, 4, 14, 4},  // 14 - 8 = 6 keeps more than 5
        {2, 4, 13, 3},  // 13 - 8 = 5
        {3, 4, 7, 1},   // two affordable, 7 - 6 = 1: one round fewer
        {3, 3, 3, 1},   // one affordable, none left over: still one round
        {2, 2, 20, 2},
    };
    for (const auto& c : cases) {
        MagicGame h;
        // One player and the turn on combatant 2 make Bob the computer, so no keys are scripted.
        h.game.state.playerCount = 1;
        h.game.state.turnPlayer = 2;
        h.bob().sp = c.sp;
        h.bob().statusShown = 1;
        // The computer gives up one round at most: with 9 points it drops from 4 rounds to 3 and
        // keeps 3 points, still not more than 5, without dropping another.
        EXPECT_EQ(chooseRounds(h.game, c.perRound, c.wanted), c.rounds) << c.perRound << " per round, sp " << c.sp;
        EXPECT_EQ(h.bob().sp, c.sp - c.perRound * c.rounds);
        EXPECT_EQ(h.row(3), "Bob?");
        EXPECT_EQ(h.row(4), "");
    }
}

TEST(ChooseRounds, AReflectingCombatantPaysForTheMostRoundsItCanWithoutAQuestion) {
    const struct {
        Int sp, rounds;
        const char* line;
    } cases[] = {{7, 3, "Bob?3"}, {20, 4, "Bob?4"}, {2, 1, "Bob?1"}, {1, 0, "Bob?0"}};
    for (const auto& c : cases) {
        MagicGame h;
        h.game.state.turnPlayer = 2;  // Bob turned Ann's spell back
        // The state castRoll leaves after a reflection: the mark stands on the original caster,
        // while the turn and the bill are Bob's.
        h.annFx().reflectCharge = -1;
        h.bob().sp = c.sp;
        // The rounds are the points divided by 2, rounded down and capped at the 4 wanted: 7 gives
        // 3 and leaves 1, 20 gives 4, and 1 gives none and costs nothing.
        EXPECT_EQ(chooseRounds(h.game, 2, 4), c.rounds);
        EXPECT_EQ(h.bob().sp, c.sp - 2 * c.rounds);
        EXPECT_EQ(h.ann().sp, 20);
        EXPECT_EQ(h.row(3), c.line);
        EXPECT_EQ(h.row(4), "");
    }
}

}  // namespace
}  // namespace zem
