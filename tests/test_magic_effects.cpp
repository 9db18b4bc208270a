// Lasting spells: their effects at the start of a turn, their upkeep, and how
// many turns each lasts.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "core/flow.h"
#include "test_magic_fixture.h"

namespace zem {
namespace {

using test::MagicGame;

// Checks lasting spells at two levels. The tables call applyEffects or effectUpkeep once on a
// fresh MagicGame and compare the result with expected values, while the duration tests play turns
// through the battle loop, with Duel noting the values before each action. In the loop the effects
// come before a fighter's action and the upkeep after it, so a counter set on the acting fighter
// loses a round in that same turn, and one set on the other fighter first works at that fighter's
// next start. Forced dice are queued, so they must be given in the order in which the code draws
// them.
struct StartCase {
    const char* what;
    std::function<void(MagicGame&)> setUp;  // Ann acts; both start at toHit 11, toSave 12
    // The values expected after one applyEffects. A case states all four, even those it leaves at
    // 11, 12, 12 and 30, so an effect that spills over onto another value is caught.
    Int annToHit, annToSave, bobToSave;
    Int annHp;
};

// The order shows with Wind, which sets toHit to 20 instead of adding to it. Evade 3 must then
// give 23 and the other's Slow 4 must give 16; with Wind applied last, both would end at 20.
TEST(ApplyEffects, ChangeTheTurnsValuesInTheirOrder) {
    const StartCase cases[] = {
        {"Wind apart makes 20", [](MagicGame& h) { h.annFx().windRounds = 1; }, 20, 12, 12, 30},
        {"Wind close changes nothing",
         [](MagicGame& h) {
             h.annFx().windRounds = 1;
             // Range 1 is close. The fixture starts at range 2, so a case that sets no range is
             // played apart.
             h.game.state.range = 1;
         },
         11, 12, 12, 30},
        {"Evade comes on top of Wind's 20",
         [](MagicGame& h) {
             h.annFx().windRounds = 1;
             h.annFx().evadeStrength = 3;
         },
         23, 12, 12, 30},
        {"the other's Slow lowers Wind's 20",
         [](MagicGame& h) {
             h.annFx().windRounds = 1;
             // Slow works in both directions: on the other fighter it lowers Ann's toHit, 20 - 4 =
             // 16, while on Ann herself it raises it, 11 + 3 = 14.
             h.bobFx().slowStrength = 4;
         },
         16, 12, 12, 30},
        {"both Shields lower both saves",
         [](MagicGame& h) {
             // A Shield lowers its own holder's save: 12 - 2 = 10 for Ann and 12 - 3 = 9 for Bob.
             h.annFx().shieldStrength = 2;
             h.bobFx().shieldStrength = 3;
         },
         11, 10, 9, 30},
        {"own Slow", [](MagicGame& h) { h.annFx().slowStrength = 3; }, 14, 12, 12, 30},
        {"the other's Fire Wall close",
         [](MagicGame& h) {
             h.game.state.range = 1;
             h.bobFx().fireWallRounds = 1;
             h.bobFx().fireWallStrength = 3;
         },
         14, 12, 12, 30},
        {"the other's Fire Wall of 5 apart: 10 + 2.5 halves to 12",
         [](MagicGame& h) {
             // Apart, half the strength counts, and a half is rounded to the even number: 12.5
             // becomes 12. Rounding halves up would give 13. The base is 10 here because the
             // default 11 would end on other halves.
             h.ann().toHit = 10;
             h.bobFx().fireWallRounds = 1;
             h.bobFx().fireWallStrength = 5;
         },
         12, 12, 12, 30},
        {"the other's Fire Wall of 3 apart: 10 + 1.5 halves to 12",
         [](MagicGame& h) {
             // The partner of the case before: 11.5 becomes 12, where cutting off the fraction
             // would give 11. The two cases together leave rounding to even as the one rule of
             // these three that fits.
             h.ann().toHit = 10;
             h.bobFx().fireWallRounds = 1;
             h.bobFx().fireWallStrength = 3;
         },
         12, 12, 12, 30},
        {"a spent Fire Wall's strength does nothing", [](MagicGame& h) { h.bobFx().fireWallStrength = 5; }, 11, 12, 12,
         30},
        {"own Fire Wall close burns and hinders",
         [](MagicGame& h) {
             h.game.state.range = 1;
             h.annFx().fireWallRounds = 2;
             h.annFx().fireWallStrength = 2;
             // Close to the own wall the die is the damage, 30 - 4 = 26, and the full strength
             // goes onto toHit, 11 + 2 = 13. The strength plays no part in the damage.
             h.roll(4, 1, 6);
         },
         13, 12, 12, 26},
        {"own Fire Wall apart only hinders",
         [](MagicGame& h) {
             // No die is queued, since apart the wall does not burn its holder. Half the strength
             // still counts: 10 + 2.5 gives 12.
             h.ann().toHit = 10;
             h.annFx().fireWallRounds = 2;
             h.annFx().fireWallStrength = 5;
         },
         12, 12, 12, 30},
        {"a perfect Fire Wall without strength still burns close",
         [](MagicGame& h) {
             h.game.state.range = 1;
             // The burn depends on the rounds and the hindrance on the strength. With strength 0
             // toHit stays at 11, yet the die still takes 6 points.
             h.annFx().fireWallRounds = 4;
             h.roll(6, 1, 6);
         },
         11, 12, 12, 24},
        {"Smoke",
         [](MagicGame& h) {
             h.annFx().smokeRounds = 1;
             h.annFx().smokeStrength = 4;
         },
         15, 12, 12, 30},
        {"Magic Flares", [](MagicGame& h) { h.annFx().flaresRounds = 2; h.roll(5, 1, 6); }, 11, 12, 12, 25},
        {"a Chain Lightning jolt under the other's save",
         [](MagicGame& h) {
             h.annFx().chainCharge = 3;
             // The jolt strikes when the d20 is below the other fighter's toSave, here 11 against
             // 12, and takes as many points as the charge: 30 - 3 = 27.
             h.d20(11);
         },
         11, 12, 12, 27},
        {"no jolt at the other's save",
         [](MagicGame& h) {
             h.annFx().chainCharge = 3;
             h.d20(12);
         },
         11, 12, 12, 30},
        {"no jolt on a 20 whatever the save",
         [](MagicGame& h) {
             h.annFx().chainCharge = 3;
             // A save of 25 puts even a 20 below it, so the comparison alone would let the jolt
             // through. The case proves that a 20 is tested for by itself.
             h.bob().toSave = 25;
             h.d20(20);
         },
         11, 12, 25, 30},
        {"all the lingering damage comes off at once",
         [](MagicGame& h) {
             h.game.state.range = 1;
             h.annFx().flaresRounds = 1;
             h.annFx().chainCharge = 4;
             h.annFx().fireWallRounds = 1;
             // The dice are drawn for Magic Flares, then the jolt, then the Fire Wall. The sum is
             // 2 + 4 + 3 = 9, so 30 becomes 21, and the screen must show a single -9 rather than
             // three separate marks.
             h.roll(2, 1, 6).d20(1).roll(3, 1, 6);
         },
         11, 12, 12, 21},
    };
    for (const StartCase& c : cases) {
        SCOPED_TRACE(c.what);
        MagicGame h;
        c.setUp(h);
        const Int hpBefore = h.ann().hp;
        applyEffects(h.game);
        EXPECT_EQ(h.ann().toHit, c.annToHit);
        EXPECT_EQ(h.ann().toSave, c.annToSave);
        EXPECT_EQ(h.bob().toSave, c.bobToSave);
        EXPECT_EQ(h.ann().hp, c.annHp);
        EXPECT_EQ(h.bob().hp, 30);
        if (c.annHp != hpBefore) {
            // The mark is read as three characters: a minus, one digit and a blank. A new case
            // must therefore keep its loss below 10, or the expected text grows to four characters
            // and cannot match.
            EXPECT_EQ(h.text(29, 3, 3), "-" + std::to_string(hpBefore - c.annHp) + " ");
        }
        EXPECT_EQ(h.game.state.lastHpMark, 2);  // both hit-point changes are made, even of 0
    }
}

// There is no floor at 0 for spell points: 0 becomes -1, and the mark for the change stands in its
// own columns, apart from the one for hit points.
TEST(ApplyEffects, LeechTakesASpellPointEvenBelowZero) {
    MagicGame h;
    h.ann().sp = 0;
    h.annFx().leechRounds = 1;
    applyEffects(h.game);
    EXPECT_EQ(h.ann().sp, -1);
    EXPECT_EQ(h.text(29, 23, 3), "-1 ");
}

// The upkeep adds to the hit points directly, 30 + 2 = 32, without a mark and without the limit of
// maxHp. The limit comes with the next applyEffects, which brings the value back to 30.
TEST(ApplyEffects, RegenerationAboveTheMaximumIsCutBackByTheNextChange) {
    MagicGame h;
    h.annFx().regenRounds = 2;
    h.annFx().regenAmount = 2;
    effectUpkeep(h.game);
    EXPECT_EQ(h.ann().hp, 32);  // straight onto the hit points
    EXPECT_EQ(h.text(29, 3, 4), "    ");
    applyEffects(h.game);
    EXPECT_EQ(h.ann().hp, 30);
}

struct UpkeepCase {
    const char* what;
    // Changes the acting fighter before the upkeep runs. What it leaves alone keeps the fixture's
    // values, with all counters at 0.
    std::function<void(CombatEffects&, Combatant&)> setUp;
    std::function<void(CombatEffects&, Combatant&)> expect;  // applied to a copy of the set-up values
};

// A strength is cleared by the upkeep that finds its rounds already at 0, not by the one that
// brings them there. A spell with 1 round left thus goes to 0 with its strength intact, and loses
// it one upkeep later.
TEST(EffectUpkeep, CountsTheActingCombatantsCountersDown) {
    const UpkeepCase cases[] = {
        {"Slow at 0 is cleared", [](CombatEffects& e, Combatant&) { e.slowStrength = 3; },
         [](CombatEffects& e, Combatant&) { e.slowStrength = 0; }},
        {"Slow counts down and keeps its strength",
         [](CombatEffects& e, Combatant&) {
             e.slowRounds = 2;
             e.slowStrength = 3;
         },
         [](CombatEffects& e, Combatant&) { e.slowRounds = 1; }},
        {"Evade at 0 takes its strength off toHit once more",
         [](CombatEffects& e, Combatant& c) {
             e.evadeStrength = 4;
             // 15 stands for a base of 11 with Evade's 4 already added at the start of the turn.
             // Clearing the strength takes it off again: 15 - 4 = 11.
             c.toHit = 15;
         },
         [](CombatEffects& e, Combatant& c) {
             e.evadeStrength = 0;
             c.toHit = 11;
         }},
        {"Evade counts down",
         [](CombatEffects& e, Combatant&) {
             // Going from 1 to 0 leaves both the strength and toHit as they were; the clearing is
             // left to the following upkeep.
             e.evadeRounds = 1;
             e.evadeStrength = 4;
         },
         [](CombatEffects& e, Combatant&) { e.evadeRounds = 0; }},
        {"Shield at 0 is cleared", [](CombatEffects& e, Combatant&) { e.shieldStrength = 2; },
         [](CombatEffects& e, Combatant&) { e.shieldStrength = 0; }},
        {"Shield counts down",
         [](CombatEffects& e, Combatant&) {
             e.shieldRounds = 3;
             e.shieldStrength = 2;
         },
         [](CombatEffects& e, Combatant&) { e.shieldRounds = 2; }},
        {"the plain rounds counters",
         [](CombatEffects& e, Combatant&) {
             // Three groups with different starting values, so that a counter mixed up with one of
             // another group shows. The middle group also covers the step from 1 to 0.
             e.diffuseRounds = e.immuneRounds = e.backlashRounds = e.fireWallRounds = 2;
             e.leechRounds = e.chainCharge = e.flaresRounds = e.windRounds = 1;
             e.protectionRounds = e.spellDrainRounds = e.smokeRounds = 5;
         },
         [](CombatEffects& e, Combatant&) {
             e.diffuseRounds = e.immuneRounds = e.backlashRounds = e.fireWallRounds = 1;
             e.leechRounds = e.chainCharge = e.flaresRounds = e.windRounds = 0;
             e.protectionRounds = e.spellDrainRounds = e.smokeRounds = 4;
         }},
        {"nothing lasting: nothing changes", [](CombatEffects&, Combatant& c) { c.hp = 32767; },
         [](CombatEffects&, Combatant&) {}},
        {"what the upkeep leaves alone",
         [](CombatEffects& e, Combatant&) {
             // The empty expectation below means that all of these must come out exactly as they
             // went in.
             e.depressRounds = 2;
             e.stopRounds = 2;
             e.reflectCharge = 3;
             e.stopStrength = 4;
             e.fireWallStrength = 5;
             e.smokeStrength = 6;
         },
         [](CombatEffects&, Combatant&) {}},
        {"Regeneration heals past the maximum",
         [](CombatEffects& e, Combatant&) {
             e.regenRounds = 1;
             // The last round still heals: the counter goes from 1 to 0 and the hit points from 30
             // to 31 in the same upkeep.
             e.regenAmount = 1;
         },
         [](CombatEffects& e, Combatant& c) {
             e.regenRounds = 0;
             c.hp = 31;
         }},
        {"Regeneration at 0 is cleared before it heals",
         [](CombatEffects& e, Combatant&) { e.regenAmount = 2; },
         [](CombatEffects& e, Combatant&) { e.regenAmount = 0; }},
        {"Regeneration stops at the largest hit points",
         [](CombatEffects& e, Combatant& c) {
             e.regenRounds = 4;
             e.regenAmount = 2;
             // 32766 + 2 would be 32768, one more than the largest hit points of 32767, so the
             // heal must stop there instead of wrapping to a negative value.
             c.hp = 32766;
         },
         [](CombatEffects& e, Combatant& c) {
             e.regenRounds = 3;
             c.hp = 32767;
         }},
    };
    for (const UpkeepCase& c : cases) {
        SCOPED_TRACE(c.what);
        MagicGame h;
        c.setUp(h.annFx(), h.ann());
        // The copies must be taken after setUp and before effectUpkeep. Taken later, they would
        // already hold the counted-down values and the comparison would prove nothing.
        CombatEffects expected = h.annFx();
        Combatant expectedAnn = h.ann();
        c.expect(expected, expectedAnn);
        effectUpkeep(h.game);
        EXPECT_EQ(test::counterDifferences(h.annFx(), expected), "");
        EXPECT_EQ(h.ann().hp, expectedAnn.hp);
        EXPECT_EQ(h.ann().toHit, expectedAnn.toHit);
        // Ann is the one acting, so Bob's record must still be all zero.
        EXPECT_EQ(test::counterDifferences(h.bobFx(), CombatEffects{}), "");
    }
}

// The upkeep skips combatants with nothing lasting at one glance over all
// their values: a single counter anywhere among them must still be seen.
TEST(EffectUpkeep, ACounterSetAloneIsCountedDownWhereverItLies) {
    // The rounds and charges that the upkeep counts down. Strengths are left out, since one
    // standing alone is cleared or kept but not counted, and so are the Depress, Stop and Reflect
    // counters, which it leaves alone. A new counted field belongs in this list as well as in
    // kCounters, or its difference goes unseen.
    Int CombatEffects::*const counters[] = {
        &CombatEffects::slowRounds,       &CombatEffects::evadeRounds,    &CombatEffects::flaresRounds,
        &CombatEffects::diffuseRounds,    &CombatEffects::immuneRounds,   &CombatEffects::backlashRounds,
        &CombatEffects::shieldRounds,     &CombatEffects::chainCharge,    &CombatEffects::windRounds,
        &CombatEffects::fireWallRounds,   &CombatEffects::leechRounds,    &CombatEffects::regenRounds,
        &CombatEffects::protectionRounds, &CombatEffects::spellDrainRounds, &CombatEffects::smokeRounds,
    };
    for (Int CombatEffects::*counter : counters) {
        // 256 has a low byte of 0, so a glance at low bytes alone would miss it. -1 is not zero
        // but must stay -1, because only values above 0 are counted down. 32767 is the upper end
        // and becomes 32766.
        for (Int start : {Int{1}, Int{-1}, Int{256}, Int{32767}}) {
            MagicGame h;
            h.annFx().*counter = start;
            effectUpkeep(h.game);
            CombatEffects expected{};
            expected.*counter = start > 0 ? static_cast<Int>(start - 1) : start;
            EXPECT_EQ(test::counterDifferences(h.annFx(), expected), "") << "from " << start;
        }
    }
}

// A start of turn with nothing lasting on either side still redraws the hit
// points as every start does, and cuts back a value above its maximum.
TEST(ApplyEffects, NothingLastingStillCutsBackHitPointsAboveTheMaximum) {
    MagicGame h;
    h.ann().maxHp = 30;
    h.ann().hp = 35;
    // Bob gets a different maximum from Ann, so cutting him back to her 30 would show: his 26 must
    // become 20.
    h.game.fighter(2).maxHp = 20;
    h.game.fighter(2).hp = 26;
    applyEffects(h.game);
    EXPECT_EQ(h.ann().hp, 30);
    EXPECT_EQ(h.game.fighter(2).hp, 20);
}

// Plays turns through the battle loop with the real start-of-turn effects and
// upkeep: Ann acts first in every round; each turn's action is `act`, and the
// values are noted when the action begins.
struct Turn {
    Int who, toHit, toSave, hp, sp;
    // A copy, so later turns do not alter what was noted for this one.
    CombatEffects fx;
    // Ann's hit points at this turn, whoever acts; on Bob's turns this shows her value between her
    // own upkeep and her next start.
    Int annHp;
};

struct Duel {
    MagicGame h;
    std::vector<Turn> turns;
    // Called with the number of the turn counted from 1 over both fighters, so turn 1 is Ann's
    // first.
    std::function<void(MagicGame&, std::size_t)> act = [](MagicGame&, std::size_t) {};

    // Plays until that many actions have been taken by both fighters together: 6 means three each,
    // unless Stop takes turns away.
    void play(std::size_t actions) {
        h.steps.onAction = [this, actions](Game& g) {
            const Combatant& c = g.fighter(g.state.turnPlayer);
            // Noted before act runs, so whatever act changes in turn 1 first shows in a later
            // record.
            turns.push_back({g.state.turnPlayer, c.toHit, c.toSave, c.hp, c.sp, g.effectsOf(g.state.turnPlayer),
                             g.fighter(1).hp});
            act(h, turns.size());
            if (turns.size() == actions) g.state.battleOver = 1;
            return false;
        };
        h.play();
    }
    // Picks one field out of one fighter's turns, in the order played, so a whole duration can be
    // compared as a single list.
    std::vector<Int> values(Int who, Int Turn::*field) const {
        std::vector<Int> result;
        for (const Turn& t : turns) {
            if (t.who == who) result.push_back(t.*field);
        }
        return result;
    }
    std::vector<Int> actors() const {
        std::vector<Int> result;
        for (const Turn& t : turns) result.push_back(t.who);
        return result;
    }
};

using Ints = std::vector<Int>;

TEST(EffectDurations, SlowOnTheTargetForTwoRoundsLastsThreeOfItsTurns) {
    Duel d;
    d.act = [](MagicGame& h, std::size_t turn) {
        if (turn != 1) return;
        // The forced 3 becomes the strength: Bob's toHit is 11 + 3 = 14 and Ann's 11 - 3 = 8.
        h.d20(15).roll(3, 1, 4);
        h.ann().spells = "Slow";
        h.keys.press("S").press("2").press(" ");
        castSpell(h.game);
    };
    d.play(10);
    // Bob's rounds go 2, 1, 0 over two upkeeps, but the strength still works at his third turn and
    // is cleared only by the upkeep after it. That makes three turns at 14.
    EXPECT_EQ(d.values(2, &Turn::toHit), (Ints{14, 14, 14, 11, 11}));
    EXPECT_EQ(d.values(1, &Turn::toHit), (Ints{11, 8, 8, 11, 11}));
    EXPECT_EQ(d.h.bobFx().slowStrength, 0);
}

TEST(EffectDurations, ImmuneShieldsItsHolderFromItsEffectsWhileTheyCountDown) {
    Duel d;
    d.act = [](MagicGame& h, std::size_t turn) {
        if (turn != 1) return;
        h.annFx().immuneRounds = 2;  // as if cast this turn
        h.annFx().flaresRounds = 3;
        h.annFx().slowRounds = 3;
        h.annFx().slowStrength = 2;
        h.roll(4, 1, 6);  // the first Magic Flares that gets through
    };
    d.play(6);
    EXPECT_EQ(d.values(1, &Turn::hp), (Ints{30, 30, 26}));
    // Immune goes from 2 to 1 at the end of turn 1 and still protects Ann's second turn. At her
    // third it is 0, so the flare takes 4 and the Slow adds 2.
    EXPECT_EQ(d.values(1, &Turn::toHit), (Ints{11, 11, 13}));
    EXPECT_EQ(d.turns[2].fx.flaresRounds, 2);  // counted down at the immune turn too
}

TEST(EffectDurations, DepressSuspendsEffectsAndUpkeepUntilItRunsOut) {
    Duel d;
    d.act = [](MagicGame& h, std::size_t turn) {
        if (turn != 1) return;
        h.annFx().flaresRounds = 3;
        h.d20(15).roll(2, 1, 4);
        h.ann().spells = "Depress";
        h.keys.press("D").press(" ");
        castSpell(h.game);
        // Queued after castSpell, so that the casting takes its own two dice first and this one is
        // left for the first flare once Depress is over.
        h.roll(5, 1, 6);
    };
    d.play(8);
    const std::vector<Turn> ann = [&] {
        std::vector<Turn> t;
        for (const Turn& x : d.turns) if (x.who == 1) t.push_back(x);
        return t;
    }();
    // Must stop the test on a wrong count, since the lines below index up to ann[3].
    ASSERT_EQ(ann.size(), 4u);
    EXPECT_EQ(ann[1].fx.depressRounds, 1);
    EXPECT_EQ(ann[1].fx.flaresRounds, 3);  // no upkeep at the end of the casting turn
    EXPECT_EQ(ann[2].fx.depressRounds, 0);
    EXPECT_EQ(ann[2].fx.flaresRounds, 3);  // nor at the end of the next
    EXPECT_EQ(ann[2].hp, 30);              // no effects while depressed
    EXPECT_EQ(ann[3].fx.flaresRounds, 2);  // the last depressed turn had its upkeep
    EXPECT_EQ(ann[3].hp, 25);
}

TEST(EffectDurations, WindHindersBothApartAndNeitherClose) {
    for (const Int range : {Int{2}, Int{1}}) {
        Duel d;
        d.h.game.state.range = range;
        d.act = [](MagicGame& h, std::size_t turn) {
            if (turn != 1) return;
            h.d20(15).roll(2, 1, 3);
            h.ann().spells = "Wind";
            h.keys.press("W").press(" ");
            castSpell(h.game);
        };
        d.play(6);
        if (range == 2) {
            EXPECT_EQ(d.values(2, &Turn::toHit), (Ints{20, 20, 11}));  // the target: the rounds
            // Ann's upkeep at the end of her casting turn already takes one of the 2 rounds, which
            // leaves one hindered turn for her and two for Bob.
            EXPECT_EQ(d.values(1, &Turn::toHit), (Ints{11, 20, 11}));  // the caster: one fewer
        } else {
            EXPECT_EQ(d.values(2, &Turn::toHit), (Ints{11, 11, 11}));
            EXPECT_EQ(d.values(1, &Turn::toHit), (Ints{11, 11, 11}));
        }
    }
}

TEST(EffectDurations, FireWallHindersTheHolderAndTheOtherInBetween) {
    const struct {
        Int range, strength;
        Ints bob, ann, bobHp;
    } cases[] = {
        {2, 5, {12, 12, 10}, {10, 12, 10}, {30, 30, 30}},
        {2, 3, {12, 12, 10}, {10, 12, 10}, {30, 30, 30}},
        {1, 3, {13, 13, 10}, {10, 13, 10}, {29, 27, 27}},
    };
    for (const auto& c : cases) {
        Duel d;
        d.h.game.state.range = c.range;
        // The base has to be 10 too, because toHit goes back to it on the turns that the wall no
        // longer hinders.
        for (int who = 1; who <= 2; ++who) d.h.game.fighter(who).toHit = d.h.game.fighter(who).baseToHit = 10;
        d.act = [&c](MagicGame& h, std::size_t turn) {
            if (turn != 1) return;
            h.bobFx().fireWallRounds = 2;  // as if cast this turn
            h.bobFx().fireWallStrength = c.strength;
            // Dice are queued only for the close case, one for each of Bob's two burning turns: 30
            // - 1 = 29, then 29 - 2 = 27.
            if (c.range == 1) h.roll(1, 1, 6).roll(2, 1, 6);
        };
        d.play(6);
        EXPECT_EQ(d.values(2, &Turn::toHit), c.bob) << "range " << c.range << ", strength " << c.strength;
        // Ann is hindered once: her first turn began before the wall stood, and Bob's second
        // upkeep ends it before her third.
        EXPECT_EQ(d.values(1, &Turn::toHit), c.ann) << "range " << c.range << ", strength " << c.strength;
        EXPECT_EQ(d.values(2, &Turn::hp), c.bobHp) << "range " << c.range;
    }
}

TEST(EffectDurations, RegenerationHealsItsRoundsAndMayStandAboveTheMaximum) {
    Duel d;
    d.h.bobFx().immuneRounds = 20;  // Bob's turns make no hit-point change that would cap Ann's
    d.act = [](MagicGame& h, std::size_t turn) {
        if (turn != 1) return;
        // The forced 3 is the lowest value of its range and gives the three rounds of healing.
        h.d20(15).roll(3, 3, 10);
        h.ann().spells = "Regeneration";
        h.keys.press("R").press(" ");
        castSpell(h.game);
    };
    d.play(8);
    EXPECT_EQ(d.values(2, &Turn::annHp), (Ints{31, 31, 31, 30}));  // three heals, the first this turn
    EXPECT_EQ(d.values(1, &Turn::hp), (Ints{30, 30, 30, 30}));     // each of Ann's turn starts cuts it back
    EXPECT_EQ(d.h.annFx().regenAmount, 0);
}

TEST(EffectDurations, LeechTakesSpellPointsForItsRoundsBelowZero) {
    Duel d;
    d.h.bob().sp = 0;
    d.h.bobFx().leechRounds = 2;
    d.play(6);
    // One point goes at each start while rounds remain. Bob's second upkeep brings them to 0, so
    // his third start leaves -2 as it is.
    EXPECT_EQ(d.values(2, &Turn::sp), (Ints{-1, -2, -2}));
}

TEST(EffectDurations, ChainLightningJoltsWithAFallingCharge) {
    Duel d;
    d.h.bobFx().chainCharge = 3;
    // Three dice for four turns: the charge is both the damage and the counter, so it takes 3, 2
    // and 1, and at 0 there is no jolt to roll for.
    d.h.d20(1).d20(1).d20(1);
    d.play(8);
    EXPECT_EQ(d.values(2, &Turn::hp), (Ints{27, 25, 24, 24}));
}

TEST(EffectDurations, StopTakesTheTargetsTurnsAndRaisesItsSaveMeanwhile) {
    Duel d;
    d.act = [](MagicGame& h, std::size_t turn) {
        if (turn != 1) return;
        h.d20(15).d20(3).roll(2, 1, 3).roll(4, 2, 6);
        h.ann().spells = "Stop";
        h.keys.press("S").press(" ");
        castSpell(h.game);
    };
    std::vector<Int> bobSaveAtAnnsTurns;
    // A copy of the first action, made before d.act is replaced. If the new one called d.act
    // itself, it would call itself without end.
    const auto cast = d.act;
    d.act = [&](MagicGame& h, std::size_t turn) {
        if (h.game.state.turnPlayer == 1) bobSaveAtAnnsTurns.push_back(h.bob().toSave);
        cast(h, turn);
    };
    d.play(5);
    // The forced 2 costs Bob two turns, so Ann acts three times in a row.
    EXPECT_EQ(d.actors(), (Ints{1, 1, 1, 2, 1}));
    // The forced 4 raises Bob's save from 12 to 16. It is back at 12 by Ann's third turn, although
    // Bob has not acted yet.
    EXPECT_EQ(bobSaveAtAnnsTurns, (Ints{12, 16, 12, 12}));
}

TEST(EffectDurations, TheWinnersCountersRunDownAndTheOthersCarryIntoTheNextBattle) {
    MagicGame h;
    int visits = 0;
    std::vector<Int> bobSpAtTurns;
    h.steps.onMenu = [&](Game& g) {
        // The third visit leaves the program. The first sets up both fighters, and the second
        // changes nothing, so the second battle starts with what the first one left.
        if (visits++ == 2) throw ProgramExit{0};
        if (visits == 1) {
            g.state.playerCount = 2;
            for (int who = 1; who <= 2; ++who) {
                g.nameOf(who) = who == 1 ? "Ann" : "Bob";
                g.fighter(who).hp = 30;
                g.fighter(who).sp = 10;
            }
            g.effectsOf(1).slowRounds = 5;
            g.effectsOf(1).slowStrength = 2;
            g.effectsOf(1).regenRounds = 3;
            g.effectsOf(1).regenAmount = 1;
            g.effectsOf(1).depressRounds = 3;
            g.effectsOf(2).leechRounds = 4;
            g.effectsOf(2).stopStrength = 2;
            g.effectsOf(2).fireWallRounds = 3;
        }
    };
    // Counted across both battles: action 1 is the whole of the first, actions 2 and 3 are Ann's
    // and Bob's turns in the second.
    int actions = 0;
    h.steps.onAction = [&](Game& g) {
        ++actions;
        if (g.state.turnPlayer == 2) bobSpAtTurns.push_back(g.fighter(2).sp);
        if (actions == 1) return true;  // Ann ends the game at her first turn
        if (actions == 3) g.state.battleOver = 1;
        return false;
    };
    h.run();
    EXPECT_EQ(h.annFx().slowRounds, 0);
    EXPECT_EQ(h.annFx().slowStrength, 0);
    EXPECT_EQ(h.annFx().regenRounds, 0);
    EXPECT_EQ(h.annFx().depressRounds, 1);  // one turn start of each battle counted it
    EXPECT_EQ(h.bobFx().stopStrength, 2);
    EXPECT_EQ(h.bobFx().fireWallRounds, 2);  // Bob's one upkeep, in the second battle
    // A single entry also proves that Bob had no turn in the first battle; his 10 spell points
    // fall to 9 at his one start.
    EXPECT_EQ(bobSpAtTurns, (Ints{9}));      // Leech went on in the second battle
    EXPECT_EQ(h.bobFx().leechRounds, 3);
}

}  // namespace
}  // namespace zem
