#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "combat/tactics.h"
#include "console/seeded_random.h"
#include "core/records/game.h"
#include "harness/headless.h"
#include "magic/catalogue.h"

namespace zem {
namespace {

using test::GameOn;

// Not the game's own generator, so a game asks it draw by draw.
struct Asked : RandomSource {
    explicit Asked(const SeededRandom& from) : inner(from) {}
    double fraction() override { return inner.fraction(); }
    SeededRandom inner;
};

const char* const kSpellLists[] = {
    "Transmute Bolt",
    "Ball Of Fire Magic Flares Lightning Strike Chain Lightning Drain",
    "Reflect Backlash Leech Diffuse Regeneration Protection Spell Drain",
    "Stop Shield Slow Evade Depress Immune Transmute",
    "Smoke Sacrifice Fire Wall Bolt Wind",
    "Drain Evade",
    "Protection Immune",
};

// Every counter the tries can read, on either side.
Int CombatEffects::* const kCounters[] = {
    &CombatEffects::flaresRounds,    &CombatEffects::chainCharge,      &CombatEffects::reflectCharge,
    &CombatEffects::backlashRounds,  &CombatEffects::leechRounds,      &CombatEffects::diffuseRounds,
    &CombatEffects::stopRounds,      &CombatEffects::slowRounds,       &CombatEffects::evadeRounds,
    &CombatEffects::depressRounds,   &CombatEffects::immuneRounds,     &CombatEffects::spellDrainRounds,
    &CombatEffects::smokeRounds,     &CombatEffects::regenAmount,      &CombatEffects::protectionRounds,
    &CombatEffects::shieldRounds,    &CombatEffects::windRounds,
};

// Changes one thing a choice may read, by a small step or a jump, so that
// choices in a row meet the same facts often and new ones as often.
void changeSomething(std::mt19937& dice, GameState& s) {
    const auto pick = [&dice](int n) { return static_cast<int>(dice() % static_cast<unsigned>(n)); };
    Combatant& who = s.combatant[static_cast<std::size_t>(1 + pick(2))];
    CombatEffects& fx = s.effects[static_cast<std::size_t>(1 + pick(2))];
    switch (pick(12)) {
        case 0: who.sp = static_cast<Int>(pick(18) - 2); break;
        case 1: who.sp = static_cast<Int>(who.sp + pick(3) - 1); break;
        case 2: who.hp = static_cast<Int>(pick(40) - 2); break;
        case 3: who.toHit = static_cast<Int>(8 + pick(5)); break;
        case 4:
        case 7:
        case 8: fx.*kCounters[pick(static_cast<int>(std::size(kCounters)))] = static_cast<Int>(pick(4) - 1); break;
        case 5: s.range = static_cast<Int>(1 + pick(2)); break;
        case 6: who.spells = kSpellLists[pick(static_cast<int>(std::size(kSpellLists)))]; break;
        default: who.sp = static_cast<Int>(who.sp + pick(5) - 2); break;
    }
}

// What a choice keeps for the next one (the caster's spells, what each
// category makes of its draws) must never show: a game that has made
// thousands of choices in changing situations chooses, draw for draw, as a
// fresh game does in the same situation, on its own generator or asking a
// service, and says rightly whether the spell chosen is known.
TEST(SpellChoiceMemo, ChoicesInChangingSituationsAreThoseOfAFreshGame) {
    std::mt19937 dice(7);
    SeededRandom own(11);
    GameOn played(own);
    GameState& s = played.game.state;
    s.range = 1;
    for (int who = 1; who <= 2; ++who) {
        s.combatant[static_cast<std::size_t>(who)].hp = 20;
        s.combatant[static_cast<std::size_t>(who)].sp = 12;
        s.combatant[static_cast<std::size_t>(who)].toHit = 10;
        s.combatant[static_cast<std::size_t>(who)].spells = kSpellLists[who];
    }
    int chosenSpells = 0;
    for (int choice = 0; choice < 20000; ++choice) {
        for (int changes = dice() % 4 == 0 ? 2 : 1; changes > 0; --changes) changeSomething(dice, s);
        const Int self = static_cast<Int>(1 + choice % 2);

        Asked asked(own);
        GameOn fresh(asked);
        fresh.game.state.combatant = s.combatant;
        fresh.game.state.effects = s.effects;
        fresh.game.state.range = s.range;

        SCOPED_TRACE(testing::Message() << "choice " << choice << " by " << self << ", sp " << s.combatant[self].sp
                                        << ", spells " << s.combatant[self].spells.trimmed());
        const SpellChosen chosen = chooseKnownSpellFor(played.game, self);
        ASSERT_EQ(chosen.name, chooseSpellFor(fresh.game, self));
        ASSERT_EQ(chosen.known, chosen.name != "Exit" && knowsSpell(s.combatant[self], chosen.name));
        ASSERT_EQ(s.combatant[self].sp, fresh.game.state.combatant[self].sp);
        ASSERT_EQ(own.fraction(), asked.inner.fraction());  // both generators at the same draw
        if (chosen.name != "Exit") ++chosenSpells;
        if (s.combatant[self].sp == 0) s.combatant[self].sp = 12;  // gave up: cast again later
    }
    EXPECT_GT(chosenSpells, 5000);
}

// The same, boundary by boundary: a choice made on one side of each
// comparison the rules make, then choices on the other side, by a game that
// remembers and by fresh ones.
TEST(SpellChoiceMemo, EveryBoundaryOfTheRulesIsNoticed) {
    struct Boundary {
        int who;  // 1 the caster, 2 its opponent
        Int Combatant::* field = nullptr;
        Int CombatEffects::* counter = nullptr;
        int low;
        int high;
    };
    std::vector<Boundary> boundaries;
    for (int who = 1; who <= 2; ++who) {
        for (int v = -2; v <= 14; ++v) boundaries.push_back({who, &Combatant::sp, nullptr, v, v + 1});
        for (int v = 1; v <= 40; ++v) boundaries.push_back({who, &Combatant::hp, nullptr, v, v + 1});
        boundaries.push_back({who, &Combatant::toHit, nullptr, 10, 11});
        for (Int CombatEffects::* counter : kCounters) {
            boundaries.push_back({who, nullptr, counter, 0, 1});
            boundaries.push_back({who, nullptr, counter, -1, 0});
        }
    }
    SeededRandom own(3);
    int compared = 0;
    for (const Boundary& b : boundaries) {
        for (const char* spells : kSpellLists) {
            for (const bool upwards : {true, false}) {
                GameOn played(own);
                GameState& s = played.game.state;
                s.range = 1;
                s.combatant[1].hp = s.combatant[2].hp = 20;
                s.combatant[1].toHit = 10;
                s.combatant[1].sp = 12;
                s.combatant[2].sp = 11;
                s.combatant[2].spells = spells;
                Combatant& fighter = s.combatant[static_cast<std::size_t>(b.who == 1 ? 2 : 1)];
                CombatEffects& fx = s.effects[static_cast<std::size_t>(b.who == 1 ? 2 : 1)];
                const auto put = [&](int value) {
                    if (b.field != nullptr) fighter.*b.field = static_cast<Int>(value);
                    if (b.counter != nullptr) fx.*b.counter = static_cast<Int>(value);
                };
                put(upwards ? b.low : b.high);
                const Combatant before = s.combatant[2];
                chooseSpellFor(played.game, 2);
                s.combatant[2] = before;
                put(upwards ? b.high : b.low);
                const Combatant at = s.combatant[2];
                for (int again = 0; again < 4; ++again) {
                    s.combatant[2] = at;
                    Asked asked(own);
                    GameOn fresh(asked);
                    fresh.game.state.combatant = s.combatant;
                    fresh.game.state.effects = s.effects;
                    fresh.game.state.range = s.range;
                    SCOPED_TRACE(testing::Message() << spells << ", fighter " << b.who << " from " << (upwards ? b.low : b.high));
                    ASSERT_EQ(chooseSpellFor(played.game, 2), chooseSpellFor(fresh.game, 2));
                    ASSERT_EQ(own.fraction(), asked.inner.fraction());
                    ++compared;
                }
            }
        }
    }
    EXPECT_GT(compared, 5000);
}

// A spell text changed behind the choice's back, in place and to the same
// length, is read anew: the spell it no longer names is not chosen, and the
// one it names now is.
TEST(SpellChoiceMemo, ASpellTextChangedInPlaceIsReadAnew) {
    SeededRandom own(5);
    GameOn on(own);
    GameState& s = on.game.state;
    s.range = 1;
    s.combatant[1].hp = s.combatant[2].hp = 20;
    s.combatant[1].sp = 12;
    s.combatant[2].sp = 10;
    s.combatant[1].toHit = 15;
    s.combatant[2].spells = "Drain";
    for (int i = 0; i < 20; ++i) EXPECT_EQ(chooseSpellFor(on.game, 2), "Drain");
    s.combatant[2].spells = "Dread";  // nothing the rules can choose
    EXPECT_EQ(chooseSpellFor(on.game, 2), "Exit");
    EXPECT_EQ(s.combatant[2].sp, 0);
}

// The spell menu hands the computer's choice the spells it found in the
// caster's text, turned into the choice's own numbering; the choice must come
// out as one that reads the text itself: for every spell alone, for pairs
// and for random sets, in changing situations, draw for draw.
TEST(SpellChoiceMemo, TheSpellsTheMenuFoundChooseAsTheTextItselfDoes) {
    std::vector<std::string> texts;
    for (std::size_t i = 0; i + 1 < kSpellCatalogue.size(); ++i) {
        texts.emplace_back(kSpellCatalogue[i].name);
        texts.push_back(std::string(kSpellCatalogue[i].name) + " " + std::string(kSpellCatalogue[(i * 7 + 3) % 24].name));
    }
    std::mt19937 dice(23);
    for (int trial = 0; trial < 300; ++trial) {
        std::string spells;
        for (std::size_t i = 0; i + 1 < kSpellCatalogue.size(); ++i) {
            if (dice() % 3 == 0) spells += std::string(kSpellCatalogue[i].name) + " ";
        }
        texts.push_back(spells);
    }
    SeededRandom own(17);
    GameOn played(own);
    GameState& s = played.game.state;
    s.playerCount = 1;
    s.turnPlayer = 2;
    s.range = 1;
    for (int who = 1; who <= 2; ++who) {
        s.combatant[static_cast<std::size_t>(who)].hp = 20;
        s.combatant[static_cast<std::size_t>(who)].sp = 12;
        s.combatant[static_cast<std::size_t>(who)].toHit = 10;
    }
    int chosenSpells = 0;
    for (std::size_t t = 0; t < texts.size(); ++t) {
        for (int situation = 0; situation < 12; ++situation) {
            changeSomething(dice, s);
            s.combatant[2].spells = texts[t];
            if (s.combatant[2].sp <= 0) s.combatant[2].sp = 12;

            Asked asked(own);
            GameOn fresh(asked);
            fresh.game.state.combatant = s.combatant;
            fresh.game.state.effects = s.effects;
            fresh.game.state.range = s.range;

            SCOPED_TRACE(testing::Message() << "spells " << texts[t] << ", sp " << s.combatant[2].sp);
            const std::string_view chosen = chooseSpell(played.game);
            SpellChosen expected;
            for (int asked = 0; asked < 1000; ++asked) {
                expected = chooseKnownSpellFor(fresh.game, 2);
                if (expected.name == "Exit" || expected.known) break;
            }
            ASSERT_EQ(chosen, expected.name);
            ASSERT_TRUE(chosen == "Exit" || knowsSpell(s.combatant[2], chosen));
            ASSERT_EQ(s.combatant[2].sp, fresh.game.state.combatant[2].sp);
            ASSERT_EQ(own.fraction(), asked.inner.fraction());
            if (chosen != "Exit") ++chosenSpells;
        }
    }
    EXPECT_GT(chosenSpells, 1000);
}

}  // namespace
}  // namespace zem
