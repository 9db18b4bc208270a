// What the battle tells its observer, at the moment each thing happens: a
// real attack, cast, lasting effect and end of battle with forced dice, each
// event read back as a line.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "combat/attack.h"
#include "combat/points.h"
#include "core/flow.h"
#include "harness/headless.h"
#include "test_magic_fixture.h"
#include "magic/cast_spell.h"
#include "magic/effects.h"

namespace zem {
namespace {

// The switch turns the cause attached to a change of points into the tail of an "hp" or "sp" line.
// Only a weapon's cause carries a slot, a roll and a critical mark; a spell and a lasting effect
// are both named by their spell, so the first word alone tells a Bolt that struck from flares that
// burnt.
std::string causeText(const PointCause& c) {
    switch (c.kind) {
        case Cause::Weapon:
            return "weapon " + std::to_string(c.weaponSlot) + " roll " + std::to_string(c.roll) +
                   (c.critical ? " critical" : "");
        case Cause::Spell: return "spell " + std::string(spellName(c.spell));
        case Cause::LastingEffect: return "effect " + std::string(spellName(c.spell));
        case Cause::Other: return "other";
    }
    // Reached only by a value outside the four causes, since every case above returns.
    return "?";
}

// Every event as a line, in the order told.
struct Told : BattleObserver {
    std::vector<std::string> lines;
    void add(std::string line) { lines.push_back(std::move(line)); }
    static std::string n(int v) { return std::to_string(v); }

    void turnBegins(Int who) override { add("turn " + n(who)); }
    void turnLost(Int who) override { add("lost " + n(who)); }
    // The action is written as its enumerator's number, as the cast's result is further down, so
    // reordering either enumeration changes the lines the tests expect.
    void actionChosen(Int who, Action a) override { add("action " + n(who) + " " + n(static_cast<int>(a))); }
    void swung(const Swing& s) override {
        add("swing " + n(s.attacker) + " slot " + n(s.weaponSlot) + " roll " + n(s.roll) + " vs " + n(s.toHit) +
            " damage " + n(s.damage) + (s.critical ? " critical" : ""));
    }
    void spellChosen(Int who, Spell s) override { add("chose " + n(who) + " " + std::string(spellName(s))); }
    void spellCast(Int who, Spell s, CastResult r) override {
        add("cast " + n(who) + " " + std::string(spellName(s)) + " " + n(static_cast<int>(r)));
    }
    void spellReflected(Int by, Spell s) override { add("reflected by " + n(by) + " " + std::string(spellName(s))); }
    void roundsPaid(Int who, Spell s, Int r) override { add("rounds " + n(who) + " " + std::string(spellName(s)) + " " + n(r)); }
    void pointsChanged(const PointChange& c) override {
        // The amount applied is positive for a loss: "hp 2 6 now 24" is Bob going from 30 to 24.
        add(std::string(c.points == Points::Hit ? "hp " : "sp ") + n(c.who) + " " + n(c.applied) + " now " + n(c.now) +
            " " + causeText(c.cause));
    }
    void effectSet(const EffectSet& e) override {
        add("set " + n(e.holder) + " " + std::string(spellName(e.spell)) + " " + n(e.rounds) + "/" + n(e.strength));
    }
    void effectActed(const EffectAct& e) override {
        // Indexed by the enumerator's number, so the names must keep the enumeration's order, and
        // a further kind of value needs its name added here.
        const char* what[] = {"toHit", "toSave", "damage"};
        add("acts " + n(e.holder) + " " + std::string(spellName(e.spell)) + " " + what[static_cast<int>(e.value)] + " " +
            n(e.now));
    }
    void effectEnded(Int holder, Spell s) override { add("ended " + n(holder) + " " + std::string(spellName(s))); }
    void battleEnded(const BattleEnd& e) override {
        // In the order of the BattleEnding enumerators, which index it. The hit points on the line
        // are those the event carries, so a felled fighter can show a negative number.
        const char* how[] = {"below 0", "turn at 0", "end game"};
        add("end winner " + n(e.winner) + " " + how[static_cast<int>(e.how)] + " " + n(e.hp1) + "/" + n(e.hp2));
    }
    void experienceChanged(Int who, Int amount) override { add("exp " + n(who) + " " + n(amount)); }
    void levelGained(Int who, Int level) override { add("level " + n(who) + " " + n(level)); }
};

// Ann and Bob, 30 hit points and 20 spell points each, apart, Ann's turn.
struct EventsTest : ::testing::Test {
    test::MagicGame h;
    Told told;

    void SetUp() override { h.game.watch(told); }
    // The next draw of rollBetween(low, high) gives value.
    EventsTest& draw(int value, int low, int high) {
        // Aims at the middle of the value's step, half a step from either neighbour, so rounding
        // cannot tip it over. For 5 from (0, 20) that is 4.5 / 20 = 0.225. The value must lie from
        // low + 1 to high: low itself would give a negative fraction.
        h.random.then((value - low - 0.5) / (high - low));
        return *this;
    }
};

TEST_F(EventsTest, AnAttackTellsEachSwingAndOneChangeWithItsCritical) {
    h.game.state.equipped[1][2] = EquippedWeapon{0, 6, 0, 4, 3, 0, 2};  // 1-6, criticals 3 x (1-4), two shots
    draw(20, 0, 20).draw(3, 0, 6).draw(2, 0, 4);                        // a natural 20: 3 x 2
    draw(5, 0, 20);                                                      // a miss
    h.keys.press(" ");
    resolveAttack(h.game);
    // Each swing is told by itself, but the hit points change once, after the last shot, by the
    // total of 6. The cause then holds the last swing's roll, 5, together with the critical mark
    // the first one earned.
    EXPECT_EQ(told.lines, (std::vector<std::string>{
                              "swing 1 slot 2 roll 20 vs 11 damage 6 critical",
                              "swing 1 slot 2 roll 5 vs 11 damage 0",
                              "hp 2 6 now 24 weapon 2 roll 5 critical",
                          }));
}

TEST_F(EventsTest, ACastTellsTheSpellItsOutcomeAndItsPointsByTheSpell) {
    h.game.fighter(1).spells = "Bolt";
    draw(15, 0, 20).draw(5, 0, 8);  // the casting roll, the damage
    h.keys.press("B").press(" ");
    castSpell(h.game);
    // The 2 spell points are paid before the outcome is told, and the damage follows it: 20 - 2 =
    // 18 for Ann, 30 - 5 = 25 for Bob.
    EXPECT_EQ(told.lines, (std::vector<std::string>{
                              "chose 1 Bolt",
                              "sp 1 2 now 18 spell Bolt",
                              "cast 1 Bolt 2",
                              "hp 2 5 now 25 spell Bolt",
                          }));
}

TEST_F(EventsTest, AReflectedSpellIsToldAsTheCastersWithTheReflection) {
    h.game.fighter(1).spells = "Bolt";
    // The charge is set on the caster whose spell will turn back, not on the one who reflects it:
    // with it on Ann, the reflection is told as Bob's and Ann takes the 4 points.
    h.game.effectsOf(1).reflectCharge = 3;
    draw(15, 0, 20).draw(4, 0, 8);
    h.keys.press("B").press(" ");
    castSpell(h.game);
    EXPECT_EQ(told.lines, (std::vector<std::string>{
                              "chose 1 Bolt",
                              "sp 1 2 now 18 spell Bolt",
                              "reflected by 2 Bolt",
                              "cast 1 Bolt 2",
                              "hp 1 4 now 26 spell Bolt",
                          }));
}

TEST_F(EventsTest, ALastingEffectIsToldAsItIsSetActsAndRunsOut) {
    h.game.fighter(1).spells = "Slow";
    draw(15, 0, 20);  // the casting roll
    // The second key answers how many rounds to pay for, which is asked once the cast has
    // succeeded. That is why, unlike Bolt's, this payment is told after the outcome: 4 points for
    // 2 rounds, 20 - 4 = 16.
    h.keys.press("S").press("2");
    draw(3, 0, 4);  // the strength
    h.keys.press(" ");
    castSpell(h.game);
    EXPECT_EQ(told.lines, (std::vector<std::string>{
                              "chose 1 Slow",
                              "cast 1 Slow 2",
                              "sp 1 4 now 16 spell Slow",
                              "rounds 1 Slow 2",
                              "set 2 Slow 2/3",
                          }));

    told.lines.clear();
    GameState& s = h.game.state;
    // Slow was set on Bob, so the turn has to be his for it to act: his to-hit of 11 rises by the
    // strength 3 to 14.
    s.turnPlayer = 2;
    applyEffects(h.game);
    EXPECT_EQ(told.lines, (std::vector<std::string>{"acts 2 Slow toHit 14"}));
    told.lines.clear();
    // Two upkeeps use up the 2 rounds and the third ends the effect, which is told once.
    for (int upkeep = 1; upkeep <= 3; ++upkeep) effectUpkeep(h.game);
    EXPECT_EQ(told.lines, (std::vector<std::string>{"ended 2 Slow"})) << "at the upkeep that finds no rounds left";
}

TEST_F(EventsTest, LingeringDamageIsToldByWhatBurntAndCountedAsTheEffects) {
    h.game.effectsOf(1).flaresRounds = 2;
    h.game.effectsOf(1).windRounds = 1;
    // The single draw is for the flares; Wind sets the to-hit to 20 without one.
    draw(4, 0, 6);
    applyEffects(h.game);
    EXPECT_EQ(told.lines, (std::vector<std::string>{
                              "acts 1 Wind toHit 20",
                              "acts 1 Magic Flares damage 4",
                              "hp 1 4 now 26 effect Magic Flares",
                          }));
}

TEST_F(EventsTest, TheEndOfABattleTellsTheWinnerHowAndBothHitPoints) {
    h.random.then(0.5);  // the experience, drawn in a two-player game too
    h.keys.press(" ");
    // A positive amount takes hit points away: 30 - 40 = -10, which ends the battle as "below 0".
    Int blow = 40;
    changeHp(h.game, blow, 2);
    // Stops the test here if nothing was told, as back() on an empty vector is undefined.
    ASSERT_FALSE(told.lines.empty());
    EXPECT_EQ(told.lines.back(), "end winner 1 below 0 30/-10");

    told.lines.clear();
    abandonBattle(h.game);
    ASSERT_FALSE(told.lines.empty());
    EXPECT_EQ(told.lines.front(), "end winner 0 end game 0/0") << "the first end unloaded both players";
}

TEST_F(EventsTest, APlayerWhoBeatsTheComputerIsToldItsExperienceAndLevel) {
    GameState& s = h.game.state;
    s.playerCount = 1;
    s.classes[1].hpPerLevel = 10;
    Combatant& ann = h.game.fighter(1);
    ann.classId = 1;
    ann.maxSp = ann.sp = 0;
    ann.exp = 95;
    ann.expNext = 100;
    // The experience of 31 takes Ann from 95 to 126, past the 100 she needs, so the level is told
    // straight after it.
    h.random.thenEach({0.0, 0.5, 0.5});  // the experience (0 + 31), the level's hit and spell points
    h.keys.press(" ");
    Int blow = 40;
    changeHp(h.game, blow, 2);
    EXPECT_EQ(told.lines, (std::vector<std::string>{
                              "hp 2 40 now -10 other",
                              "end winner 1 below 0 30/-10",
                              "exp 1 31",
                              "level 1 2",
                          }));
}

}  // namespace
}  // namespace zem
