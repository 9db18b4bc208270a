// Each spell's effect: damage, exchanges of points, reflection, lingering
// counters.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <tuple>
#include <vector>

#include "magic/catalogue.h"
#include "magic/spell_effects.h"
#include "test_magic_fixture.h"

namespace zem {
namespace {

using test::MagicGame;

using Draw = std::tuple<int, int, int>;  // value, low, high

// The draws are queued in the order the cast will ask for them, so a list has to follow the
// spell's own sequence: the cast roll first, then any save, then what the effect rolls.
void force(MagicGame& h, const std::vector<Draw>& draws) {
    for (const auto& [value, low, high] : draws) h.roll(value, low, high);
}

// Ann, knowing only this spell, casts it from the menu with its key.
void castAlone(MagicGame& h, const char* spell, const char* key, const char* roundsKey = "") {
    // Replacing the whole spell text leaves the menu with this spell and Exit, so the first letter
    // is enough as a key even where names share it, as Slow, Stop, Shield and Smoke do.
    h.ann().spells = spell;
    h.keys.press(key);
    // An empty rounds key queues nothing. Callers that check for zero remaining keys thereby also
    // check whether the rounds question was asked, because a queued answer nobody reads would be
    // left over.
    if (*roundsKey) h.keys.press(roundsKey);
    h.keys.press(" ");
    castSpell(h.game);
}

// Seventeen spells set counters; the other seven act at once, and Exit is
// no spell.
TEST(SpellDispatch, TheSpellsThatSetCountersAreTheLastingOnes) {
    // The order of this list does not matter, since it is searched by value. A spell added to the
    // catalogue must be entered here if it gets a lingering effect, or the loop below reports it
    // by name.
    const std::vector<Spell> lasting = {
        Spell::Slow,     Spell::Evade,   Spell::MagicFlares, Spell::Diffuse,  Spell::Immune,       Spell::Backlash,
        Spell::Depress,  Spell::Shield,  Spell::Stop,        Spell::Reflect,  Spell::Wind,         Spell::FireWall,
        Spell::Leech,    Spell::Regeneration, Spell::Protection, Spell::SpellDrain, Spell::Smoke,
    };
    // The loop runs to the end of the catalogue, so Exit is checked as well. The cast from index
    // to Spell relies on the catalogue standing in the order of the enumeration.
    for (std::size_t i = 0; i < kSpellCatalogue.size(); ++i) {
        const Spell spell = static_cast<Spell>(i);
        const bool isLasting = std::find(lasting.begin(), lasting.end(), spell) != lasting.end();
        // A null effect is how the lookup says that a spell acts at once, so both directions are
        // tested: no lasting spell may lack an effect, and no other may have one.
        EXPECT_EQ(lingeringEffectOf(spell) != nullptr, isLasting) << spellName(spell);
    }
}

// One key is queued and no space after it, unlike castAlone. With a single spell point Bolt, which
// costs 2, is out of reach, and Exit must still be offered and cost nothing.
TEST(CastSpell, ExitWithdrawsTheActionWithoutAKeyWait) {
    MagicGame h;
    h.ann().spells = "Bolt";
    h.ann().sp = 1;
    h.keys.press("E");
    castSpell(h.game);
    EXPECT_EQ(h.game.state.redoAction, 1);
    EXPECT_EQ(h.row(5), "Ann? Exit");
    // These sixteen columns are where "Press any key..." stands after a real cast, so blanks here
    // mean the prompt was not written.
    EXPECT_EQ(h.text(28, 32, 16), std::string(16, ' '));
    EXPECT_EQ(h.keys.remaining(), 0u);
    EXPECT_EQ(h.random.draws, 0u);
    EXPECT_EQ(h.ann().sp, 1);
    // The last wait is two thirds of a second, measured on the test clock from its start to its
    // end. That pause stands in place of the key wait.
    EXPECT_EQ(h.clock.waits.back().second - h.clock.waits.back().first, Micros{666'667});
}

// One cast of a damage spell with what it must leave behind. Ann starts with 30 hit points and 20
// spell points and Bob with 30 hit points, so the expected values are those totals less the damage
// or the cost.
struct DamageCase {
    const char* what;
    const char* spell;
    const char* key;
    // The number of entries matters as much as their values, because the test compares it with the
    // draws made. A perfect cast lists no save, as none is rolled for it.
    std::vector<Draw> draws;  // the cast roll, the save, the damage rolls
    Int bobHp;
    Int chainCharge;
    Int annSp;
    // The last entry must be the last message as well: the row below it is expected to be empty.
    std::vector<std::string> lines;  // from row 4
};

TEST(DamageSpells, HitTheTargetAsTheirRollsAndResultsSay) {
    // A save succeeds when the roll reaches 12, so 12 saves and 5 does not. Half damage goes to
    // the even neighbour: 7 gives 3.5 and so 4, while 1 gives 0.5 and so 0. Perfect and failed
    // casts leave the 20 spell points whole. A perfect Lightning Strike rolls 6, then 17 from a
    // higher range, and the 17 counts; a perfect Chain Lightning likewise replaces a charge of 3
    // with 8.
    const DamageCase cases[] = {
        {"Bolt", "Bolt", "B", {{15, 1, 20}, {5, 1, 8}}, 25, 0, 18, {"Spell Cast", "Hits - 5"}},
        {"perfect Bolt doubles", "Bolt", "B", {{20, 1, 20}, {5, 1, 8}}, 20, 0, 20, {"Perfect Cast", "Hits - 10"}},
        {"Ball Of Fire", "Ball Of Fire", "B", {{15, 1, 20}, {5, 1, 20}, {13, 1, 20}}, 17, 0, 13,
         {"Spell Cast", "Bob ToSave 12 - 5", "Save Failed", "Hits - 13"}},
        {"perfect Ball Of Fire doubles", "Ball Of Fire", "B", {{20, 1, 20}, {9, 1, 20}}, 12, 0, 20,
         {"Perfect Cast", "Hits - 18"}},
        {"Ball Of Fire saved with a 1 does nothing but says so", "Ball Of Fire", "B",
         {{15, 1, 20}, {12, 1, 20}, {1, 1, 20}}, 30, 0, 13,
         {"Spell Cast", "Bob ToSave 12 - 12", "Spell Saved - 1/2 damage", "Hits - 0"}},
        {"Ball Of Fire saved with a 7 does 4", "Ball Of Fire", "B", {{15, 1, 20}, {12, 1, 20}, {7, 1, 20}}, 26, 0,
         13, {"Spell Cast", "Bob ToSave 12 - 12", "Spell Saved - 1/2 damage", "Hits - 4"}},
        {"Lightning Strike", "Lightning Strike", "L", {{15, 1, 20}, {3, 1, 20}, {15, 6, 20}}, 15, 0, 13,
         {"Spell Cast", "Bob ToSave 12 - 3", "Save Failed", "Hits - 15"}},
        {"perfect Lightning Strike rolls twice", "Lightning Strike", "L", {{20, 1, 20}, {6, 6, 20}, {17, 11, 20}},
         13, 0, 20, {"Perfect Cast", "Hits - 17"}},
        {"Lightning Strike saved", "Lightning Strike", "L", {{15, 1, 20}, {14, 1, 20}}, 30, 0, 13,
         {"Spell Cast", "Bob ToSave 12 - 14", "Spell Saved"}},
        {"Chain Lightning", "Chain Lightning", "C", {{15, 1, 20}, {3, 1, 20}, {9, 4, 13}, {5, 2, 8}}, 21, 5, 13,
         {"Spell Cast", "Bob ToSave 12 - 3", "Save Failed", "Hits - 9"}},
        {"perfect Chain Lightning", "Chain Lightning", "C", {{20, 1, 20}, {9, 4, 13}, {3, 2, 8}, {8, 5, 8}}, 19, 8,
         20, {"Perfect Cast", "Hits - 11"}},
        {"Chain Lightning saved", "Chain Lightning", "C", {{15, 1, 20}, {20, 1, 20}}, 30, 0, 13,
         {"Spell Cast", "Bob ToSave 12 - 20", "Spell Saved"}},
        {"Bolt failed", "Bolt", "B", {{9, 1, 20}}, 30, 0, 20, {"Spell Failed"}},
    };
    for (const DamageCase& c : cases) {
        SCOPED_TRACE(c.what);
        MagicGame h;
        // The draws have to be queued before the cast, which runs from the menu to its final key
        // wait within one call.
        force(h, c.draws);
        castAlone(h, c.spell, c.key);
        EXPECT_EQ(h.bob().hp, c.bobHp);
        EXPECT_EQ(h.ann().hp, 30);
        EXPECT_EQ(h.bobFx().chainCharge, c.chainCharge);
        EXPECT_EQ(h.ann().sp, c.annSp);
        // An equal count shows that no roll was skipped and none was added, for example a save on
        // a perfect cast or damage after a successful save.
        EXPECT_EQ(h.random.draws, c.draws.size());
        for (std::size_t i = 0; i < c.lines.size(); ++i) EXPECT_EQ(h.row(4 + static_cast<int>(i)), c.lines[i]);
        // The first row after the expected messages must be blank, which catches an extra line
        // that comparing the listed rows would miss.
        EXPECT_EQ(h.row(4 + static_cast<int>(c.lines.size())), "");
        EXPECT_EQ(h.text(28, 32, 16), "Press any key...");
        EXPECT_EQ(h.keys.remaining(), 0u);
    }
}

// The message shows the 9 that was rolled, but the points moved are the 4 Bob lost after
// Protection. Healing by the rolled number would put Ann at 29 instead of 24.
TEST(ExchangeSpells, DrainHealsTheCasterByWhatTheTargetActuallyLost) {
    MagicGame h;
    h.ann().hp = 20;
    h.bobFx().protectionRounds = 2;
    force(h, {{15, 1, 20}, {3, 1, 20}, {9, 4, 9}});
    castAlone(h, "Drain", "D");
    EXPECT_EQ(h.bob().hp, 26);  // 9 halved to even is 4
    EXPECT_EQ(h.ann().hp, 24);
    EXPECT_EQ(h.row(7), "Hits - 9");
    EXPECT_EQ(h.text(29, 50, 3), "-4 ");
    EXPECT_EQ(h.text(29, 3, 3), "+4 ");

    // No save is queued for the perfect cast, and the second roll replaces the first: Bob loses
    // 15, not 4 or 19.
    MagicGame perfect;
    perfect.ann().hp = 10;
    perfect.annFx().protectionRounds = 1;
    force(perfect, {{20, 1, 20}, {4, 4, 9}, {15, 5, 15}});
    castAlone(perfect, "Drain", "D");
    EXPECT_EQ(perfect.bob().hp, 15);
    EXPECT_EQ(perfect.ann().hp, 18);  // the caster's own Protection halves the 15 again, to 8
}

// The caster's loss is settled first and passed on to the target. At 5 hit points an amount of 8
// is cut to 4, leaving the caster 1, and Bob loses those 4, or 2 under his own Protection. A
// caster already at 1 gives nothing, so Bob stays at 30. With the caster protected, 7 halves to
// 3.5 and goes to the even 4 for both.
TEST(ExchangeSpells, SacrificeGivesTheTargetWhatTheCasterLostAndKeepsTheCasterAlive) {
    const struct {
        Int annHp, amount;
        bool annProtected, bobProtected;
        Int annAfter, bobAfter;
    } cases[] = {
        {30, 8, false, false, 22, 22}, {5, 8, false, false, 1, 26}, {5, 8, false, true, 1, 28},
        {30, 7, true, false, 26, 26},  {1, 6, false, false, 1, 30},
    };
    for (const auto& c : cases) {
        MagicGame h;
        h.ann().hp = c.annHp;
        // The flag converts to a number of rounds, so true means one round of Protection and false
        // means none.
        h.annFx().protectionRounds = c.annProtected;
        h.bobFx().protectionRounds = c.bobProtected;
        // There is no save between the cast roll and the amount: Sacrifice allows the target none.
        force(h, {{15, 1, 20}, {c.amount, 6, 10}});
        castAlone(h, "Sacrifice", "S");
        EXPECT_EQ(h.ann().hp, c.annAfter) << "caster at " << c.annHp << ", amount " << c.amount;
        EXPECT_EQ(h.bob().hp, c.bobAfter) << "caster at " << c.annHp << ", amount " << c.amount;
        EXPECT_EQ(h.ann().sp, 16);  // charged 4 though the menu shows 3
        EXPECT_EQ(h.row(5), "");    // no message line of its own
    }
}

// The menu lists each spell by the cost it shows, but the cast takes one point more: 7 for Leech
// and 4 for Sacrifice. A caster holding exactly the shown cost can therefore pick the spell, see
// it cast and then be turned down without paying.
TEST(ExchangeSpells, LeechAndSacrificeAreListedAtTheirShownCostButRefused) {
    const struct {
        const char* spell;
        const char* key;
        Int sp;
    } cases[] = {{"Leech", "L", 6}, {"Sacrifice", "S", 3}};
    for (const auto& c : cases) {
        MagicGame h;
        h.ann().sp = c.sp;
        // The cast roll is all that is queued. The refusal comes after it and before any save or
        // effect roll.
        force(h, {{15, 1, 20}});
        castAlone(h, c.spell, c.key);
        EXPECT_EQ(h.row(4), "Spell Cast") << c.spell;
        EXPECT_EQ(h.row(5), "Not Enough SP") << c.spell;
        EXPECT_EQ(h.ann().sp, c.sp);
        EXPECT_EQ(h.bob().hp, 30);
        EXPECT_EQ(h.bobFx().leechRounds, 0);
    }
}

TEST(ExchangeSpells, TransmuteTurnsHitPointsIntoSpellPoints) {
    MagicGame cast;
    cast.ann().sp = 10;
    // The limit is raised above the usual 20 so that it cannot hide the amount gained; the perfect
    // cast further down reaches 28.
    cast.ann().maxSp = 30;
    cast.annFx().protectionRounds = 1;
    force(cast, {{15, 1, 20}, {6, 2, 10}});
    castAlone(cast, "Transmute", "T");
    EXPECT_EQ(cast.row(5), "Transmutes - 6");
    EXPECT_EQ(cast.ann().hp, 27);  // Protection halves the loss to 3
    EXPECT_EQ(cast.ann().sp, 12);  // 10 - 1 + 3

    MagicGame perfect;
    perfect.ann().sp = 10;
    perfect.ann().maxSp = 30;
    force(perfect, {{20, 1, 20}, {9, 2, 10}});
    castAlone(perfect, "Transmute", "T");
    EXPECT_EQ(perfect.ann().hp, 26);  // half of 9 is 4
    EXPECT_EQ(perfect.ann().sp, 28);  // twice 9, for nothing

    // Here the limit stays at its starting value. Twice 9 would take 15 to 33, and the gain is cut
    // off at 20.
    MagicGame capped;
    capped.ann().sp = 15;
    force(capped, {{20, 1, 20}, {9, 2, 10}});
    castAlone(capped, "Transmute", "T");
    EXPECT_EQ(capped.ann().sp, 20);
}

// Ann pays the 2 points for Bolt herself, although it is she who takes the 6 damage. During the
// spell the sides are exchanged, so the turn has to be handed back to her afterwards.
TEST(Reflection, AReflectedDamageSpellHitsItsCasterAndTheTurnComesBack) {
    MagicGame h;
    // The charge that turns a spell back is kept in the caster's own record, not in the target's.
    // One reflected spell uses up all of it, whatever its size.
    h.annFx().reflectCharge = 3;
    force(h, {{15, 1, 20}, {6, 1, 8}});
    castAlone(h, "Bolt", "B");
    EXPECT_EQ(h.ann().hp, 24);
    EXPECT_EQ(h.bob().hp, 30);
    EXPECT_EQ(h.row(5), "Spell Reflected");
    EXPECT_EQ(h.row(6), "Hits - 6");
    EXPECT_EQ(h.game.state.turnPlayer, 1);
    EXPECT_EQ(h.annFx().reflectCharge, 0);
    EXPECT_EQ(h.ann().sp, 18);
}

// Both halves of the exchange change sides: Ann rolls the save and loses 6, and Bob gains those 6.
// He starts at 20 so that the gain can be seen.
TEST(Reflection, AReflectedDrainHealsTheReflectingSide) {
    MagicGame h;
    h.annFx().reflectCharge = 1;
    h.bob().hp = 20;
    force(h, {{15, 1, 20}, {3, 1, 20}, {6, 4, 9}});
    castAlone(h, "Drain", "D");
    EXPECT_EQ(h.row(6), "Ann ToSave 12 - 3");
    EXPECT_EQ(h.ann().hp, 24);
    EXPECT_EQ(h.bob().hp, 26);
    EXPECT_EQ(h.game.state.turnPlayer, 1);
}

// The rounds are worked out from what the reflecting side can pay. Slow costs 2 a round, so Bob's
// 7 points buy 3 rounds and leave him 1, while Ann keeps her 20. The number still appears after
// his name, as if it had been typed.
TEST(Reflection, AReflectedTimedSpellIsPaidByTheReflectingSideWithoutAQuestion) {
    MagicGame h;
    h.annFx().reflectCharge = 2;
    h.bob().sp = 7;
    force(h, {{15, 1, 20}, {2, 1, 4}});
    castAlone(h, "Slow", "S");  // no rounds key: none is asked
    EXPECT_EQ(h.annFx().slowRounds, 3);
    EXPECT_EQ(h.annFx().slowStrength, 2);
    EXPECT_EQ(h.bobFx().slowRounds, 0);
    EXPECT_EQ(h.bob().sp, 1);
    EXPECT_EQ(h.ann().sp, 20);
    EXPECT_EQ(h.row(3), "Bob?3");
    EXPECT_EQ(h.game.state.turnPlayer, 1);
    EXPECT_EQ(h.annFx().reflectCharge, 0);
}

// A spell meant for its own caster goes to the reflecting side, so Bob gets the shield and Ann
// does not. His 20 points would pay for more, but he takes 4 rounds at 2 points each and is left
// with 12.
TEST(Reflection, AReflectedShieldShieldsTheReflectingSide) {
    MagicGame h;
    h.annFx().reflectCharge = 2;
    force(h, {{15, 1, 20}, {5, 1, 6}});
    castAlone(h, "Shield", "S");
    EXPECT_EQ(h.bobFx().shieldRounds, 4);
    EXPECT_EQ(h.bobFx().shieldStrength, 5);
    EXPECT_EQ(h.annFx().shieldRounds, 0);
    EXPECT_EQ(h.bob().sp, 12);
    EXPECT_EQ(h.game.state.turnPlayer, 1);
}

// The reflected Reflect puts a fresh charge on its caster, which goes with
// the end of the reflection as the mark would: the caster's next spell is
// not turned back as well.
TEST(Reflection, AReflectedReflectLeavesNoChargeOnItsCasterAndStillHandsTheTurnBack) {
    MagicGame h;
    h.annFx().reflectCharge = 2;
    // The third draw is the new charge of 4. It is really rolled, so it must be queued even though
    // nothing of it remains at the end.
    force(h, {{15, 1, 20}, {3, 1, 20}, {4, 1, 6}});
    castAlone(h, "Reflect", "R");
    EXPECT_EQ(h.annFx().reflectCharge, 0);
    EXPECT_EQ(h.bobFx().reflectCharge, 0);
    EXPECT_EQ(h.game.state.turnPlayer, 1);

    // The second cast is the real proof: with a charge left over, the 5 damage would fall on Ann
    // instead of Bob.
    force(h, {{15, 1, 20}, {5, 1, 8}});
    castAlone(h, "Bolt", "B");
    EXPECT_EQ(h.bob().hp, 25);
    EXPECT_EQ(h.ann().hp, 30);
}

// Normally the turn goes back to the caster. Here the battle ends inside the cast, and the turn
// must stay with player 2, since the winner is named from it.
TEST(Reflection, ABattleDecidedDuringTheSpellLeavesTheTurnWithItsWinner) {
    MagicGame h;
    h.ann().hp = 2;
    h.annFx().backlashRounds = 1;
    // The cast roll, the Backlash that fells Ann, the end of battle's
    // experience; the keys: the spell, the result, the cast's own wait.
    force(h, {{15, 1, 20}, {4, 1, 6}});
    // The experience draw is queued as a plain fraction without a range. No damage roll for Bolt
    // is queued, because Ann falls to Backlash before Bolt could hit.
    h.random.then(0.5);
    // castAlone cannot serve here: it queues one space after the spell's key, and a battle that
    // ends during the cast needs two.
    h.ann().spells = "Bolt";
    h.keys.press("B").press(" ").press(" ");
    castSpell(h.game);
    EXPECT_EQ(h.game.state.battleOver, 1);
    EXPECT_EQ(h.game.state.turnPlayer, 2);
    EXPECT_EQ(h.row(1), "Player 2 Wins");
    EXPECT_EQ(h.keys.remaining(), 0u);
}

// One cast of a lasting spell, ordinary or perfect, with the counters it must write. Counters that
// a case does not list are expected to keep the values they had before the cast.
struct LingeringCase {
    const char* spell;
    const char* key;
    bool perfect;
    const char* roundsKey;    // the answer to the rounds question, if asked
    std::vector<Draw> draws;  // after the cast roll and any save
    bool onCaster;            // whose record the spell writes
    // Pointers to members let each row name the counters it expects, so one loop can set and
    // compare them for all the spells.
    std::vector<std::pair<Int CombatEffects::*, Int>> counters;
    Int annSp;
    // Runs before the draws are queued and the expected record is copied. It suits spells that
    // depend on the caster's level or on a counter already set; by default it does nothing.
    std::function<void(MagicGame&)> setUp = [](MagicGame&) {};
};

TEST(LingeringSpells, WriteTheirCountersOnCastAndOnPerfect) {
    using E = CombatEffects;
    // Smoke's rounds on an ordinary cast are half the caster's level, taken to the even neighbour:
    // level 5 gives 2.5 and so 2, level 1 gives 0.5 and so 0, level 7 gives 3.5 and so 4.
    const auto atLevel = [](Int level) { return [level](MagicGame& h) { h.ann().level = level; }; };
    // Where an ordinary roll is followed by a perfect one, the later roll overwrites the earlier:
    // Magic Flares draws 4, then 9, and lasts 9 rounds. A perfect Fire Wall writes its rounds
    // alone, so one case starts with a strength of 4 and expects to find it again. Spells with a
    // rounds question charge by the round: Slow for 2 rounds takes 4 of the 20 points.
    const LingeringCase cases[] = {
        {"Slow", "S", false, "2", {{3, 1, 4}}, false, {{&E::slowRounds, 2}, {&E::slowStrength, 3}}, 16},
        {"Slow", "S", true, "", {{5, 2, 7}, {6, 1, 6}}, false,
         {{&E::slowRounds, 5}, {&E::slowStrength, 6}}, 20},
        {"Evade", "E", false, "3", {{5, 3, 6}}, false, {{&E::evadeRounds, 3}, {&E::evadeStrength, 5}}, 14},
        {"Evade", "E", true, "", {{2, 0, 3}}, false, {{&E::evadeRounds, 6}, {&E::evadeStrength, 10}},
         20},
        {"Magic Flares", "M", false, "", {{4, 1, 6}}, false, {{&E::flaresRounds, 4}}, 11},
        {"Magic Flares", "M", true, "", {{4, 1, 6}, {9, 3, 10}}, false, {{&E::flaresRounds, 9}}, 20},
        {"Diffuse", "D", false, "1", {}, false, {{&E::diffuseRounds, 1}}, 18},
        {"Diffuse", "D", true, "", {{8, 6, 10}}, false, {{&E::diffuseRounds, 8}}, 20},
        {"Immune", "I", false, "4", {}, true, {{&E::immuneRounds, 4}}, 12},
        {"Immune", "I", true, "", {{7, 1, 8}}, true, {{&E::immuneRounds, 7}}, 20},
        {"Backlash", "B", false, "", {{3, 1, 5}}, false, {{&E::backlashRounds, 3}}, 13},
        {"Backlash", "B", true, "", {{3, 1, 5}, {10, 3, 10}}, false, {{&E::backlashRounds, 10}}, 20},
        {"Depress", "D", false, "", {{2, 1, 4}}, true, {{&E::depressRounds, 2}}, 16},
        {"Depress", "D", true, "", {{1, 1, 4}, {6, 6, 10}}, true, {{&E::depressRounds, 6}}, 20},
        {"Shield", "S", false, "2", {{6, 1, 6}}, true, {{&E::shieldRounds, 2}, {&E::shieldStrength, 6}}, 16},
        {"Shield", "S", true, "", {{7, 2, 7}, {3, 1, 6}}, true, {{&E::shieldRounds, 7}, {&E::shieldStrength, 3}},
         20},
        {"Stop", "S", false, "", {{3, 1, 3}, {2, 2, 6}}, false, {{&E::stopRounds, 3}, {&E::stopStrength, 2}}, 11},
        {"Stop", "S", true, "", {{1, 1, 3}, {6, 2, 6}, {4, 2, 4}, {7, 4, 7}}, false,
         {{&E::stopRounds, 4}, {&E::stopStrength, 7}}, 20},
        {"Reflect", "R", false, "", {{6, 1, 6}}, false, {{&E::reflectCharge, 6}}, 10},
        {"Reflect", "R", true, "", {{1, 1, 6}, {10, 5, 10}}, false, {{&E::reflectCharge, 10}}, 20},
        {"Fire Wall", "F", false, "4", {{5, 1, 6}}, false, {{&E::fireWallRounds, 4}, {&E::fireWallStrength, 5}},
         8},
        {"Fire Wall", "F", true, "", {{6, 3, 7}}, false, {{&E::fireWallRounds, 6}}, 20},
        {"Fire Wall", "F", true, "", {{3, 3, 7}}, false, {{&E::fireWallRounds, 3}, {&E::fireWallStrength, 4}}, 20,
         [](MagicGame& h) { h.bobFx().fireWallStrength = 4; }},
        {"Leech", "L", false, "", {{8, 4, 8}}, false, {{&E::leechRounds, 8}}, 13},
        {"Leech", "L", true, "", {{4, 4, 8}, {11, 7, 11}}, false, {{&E::leechRounds, 11}}, 20},
        {"Regeneration", "R", false, "", {{10, 3, 10}}, true, {{&E::regenRounds, 10}, {&E::regenAmount, 1}}, 16},
        {"Regeneration", "R", true, "", {{9, 3, 10}, {3, 3, 10}}, true, {{&E::regenRounds, 3}, {&E::regenAmount, 2}}, 20},
        {"Protection", "P", false, "3", {}, true, {{&E::protectionRounds, 3}}, 11},
        {"Protection", "P", true, "", {{5, 2, 5}}, true, {{&E::protectionRounds, 5}}, 20},
        {"Spell Drain", "S", false, "", {{4, 1, 4}}, false, {{&E::spellDrainRounds, 4}}, 12},
        {"Spell Drain", "S", true, "", {{1, 1, 4}, {9, 5, 10}}, false, {{&E::spellDrainRounds, 9}}, 20},
        {"Smoke", "S", false, "", {{5, 1, 5}}, false, {{&E::smokeRounds, 2}, {&E::smokeStrength, 5}}, 17,
         atLevel(5)},
        {"Smoke", "S", false, "", {{1, 1, 5}}, false, {{&E::smokeRounds, 0}, {&E::smokeStrength, 1}}, 17,
         atLevel(1)},
        {"Smoke", "S", false, "", {{3, 1, 5}}, false, {{&E::smokeRounds, 4}, {&E::smokeStrength, 3}}, 17,
         atLevel(7)},
        {"Smoke", "S", true, "", {{4, 1, 5}, {2, 1, 5}}, false, {{&E::smokeRounds, 5}, {&E::smokeStrength, 2}}, 20,
         atLevel(5)},
    };
    // These spells give the target a save, which is rolled on an ordinary cast and left out on a
    // perfect one. A spell missing from this list would have its effect roll queued where the save
    // is due.
    const char* withSave[] = {"Magic Flares", "Backlash", "Stop", "Reflect", "Leech", "Spell Drain"};
    for (const LingeringCase& c : cases) {
        SCOPED_TRACE(std::string(c.spell) + (c.perfect ? " perfect" : " cast"));
        MagicGame h;
        c.setUp(h);
        h.d20(c.perfect ? 20 : 15);
        const bool saves = std::find(std::begin(withSave), std::end(withSave), std::string(c.spell)) !=
                           std::end(withSave);
        // A 3 fails against the 12 needed, so the effect goes ahead.
        if (saves && !c.perfect) h.d20(3);
        force(h, c.draws);
        // This is a copy taken before the cast and after the case's setup, so values put there in
        // advance are part of what is expected.
        CombatEffects expected = c.onCaster ? h.annFx() : h.bobFx();
        for (const auto& [field, value] : c.counters) expected.*field = value;
        castAlone(h, c.spell, c.key, c.roundsKey);
        EXPECT_EQ(test::counterDifferences(c.onCaster ? h.annFx() : h.bobFx(), expected), "");
        // The other side's record must still be as a new one, so a spell that wrote to both or to
        // the wrong side is caught.
        EXPECT_EQ(test::counterDifferences(c.onCaster ? h.bobFx() : h.annFx(), CombatEffects{}), "");
        EXPECT_EQ(h.ann().sp, c.annSp);
        EXPECT_EQ(h.keys.remaining(), 0u);
        // One cast roll, one save where there is one, and the listed draws. The flags count as 0
        // or 1 in the sum.
        EXPECT_EQ(h.random.draws, 1u + (saves && !c.perfect) + c.draws.size());
    }
}

// The perfect and the ordinary cast are expected to behave alike: one roll of 1 to 3 serves both
// fighters, with no save and no second roll for the perfect cast.
TEST(LingeringSpells, WindBlowsTheSameRoundsOnBoth) {
    for (const int roll : {20, 15}) {
        MagicGame h;
        h.d20(roll).roll(3, 1, 3);
        castAlone(h, "Wind", "W");
        EXPECT_EQ(h.annFx().windRounds, 3);
        EXPECT_EQ(h.bobFx().windRounds, 3);
        EXPECT_EQ(h.random.draws, 2u);
    }
}

TEST(LingeringSpells, ASavedSpellLeavesTheTargetsCountersAsTheyWere) {
    const struct {
        const char* spell;
        const char* key;
    } cases[] = {{"Spell Drain", "S"}, {"Backlash", "B"}, {"Stop", "S"},
                 {"Reflect", "R"},     {"Leech", "L"},    {"Magic Flares", "M"}};
    for (const auto& c : cases) {
        MagicGame h;
        // The counter is set beforehand so that a saved spell which cleared the record, instead of
        // leaving it alone, would show.
        h.bobFx().stopStrength = 3;
        // The second roll of 12 just reaches what the target needs. No effect roll is queued,
        // because a saved spell must stop before making one.
        h.d20(15).d20(12);
        castAlone(h, c.spell, c.key);
        CombatEffects expected;
        expected.stopStrength = 3;
        EXPECT_EQ(test::counterDifferences(h.bobFx(), expected), "") << c.spell;
        EXPECT_EQ(h.random.draws, 2u) << c.spell;
        EXPECT_LT(h.ann().sp, 20) << c.spell;  // paid all the same
    }
}

}  // namespace
}  // namespace zem
