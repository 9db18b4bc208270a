#pragma once
// Two fighters ready to cast at each other in a headless game, with helpers
// that force the dice: `roll(v, lo, hi)` makes the next draw of a range lo to
// hi give v.

#include <initializer_list>
#include <string>

#include "harness/headless.h"
#include "magic/cast_spell.h"
#include "magic/effects.h"

namespace zem::test {

// The operations of a battle with the magic room's own steps; the end of a
// battle only marks it over.
inline Operations magicOperations() {
    Operations ops = quietOperations();
    ops.applyEffects = applyEffects;
    ops.effectUpkeep = effectUpkeep;
    ops.castSpell = castSpell;
    ops.endBattle = [](Game& g) { g.state.battleOver = 1; };
    return ops;
}

struct MagicGame : HeadlessGame {
    MagicGame() : HeadlessGame(magicOperations()) {
        GameState& s = game.state;
        s.turnPlayer = 1;
        s.playerCount = 2;
        s.range = 2;
        game.nameOf(1) = "Ann";
        game.nameOf(2) = "Bob";
        for (int who = 1; who <= 2; ++who) {
            Combatant& c = game.fighter(who);
            c.hp = c.maxHp = 30;
            c.sp = c.maxSp = 20;
            c.toHit = c.baseToHit = 11;
            c.toSave = c.baseToSave = 12;
            c.toCast = 10;
            c.level = 1;
            c.statusShown = 3;
        }
    }

    Combatant& ann() { return game.fighter(1); }
    Combatant& bob() { return game.fighter(2); }
    CombatEffects& annFx() { return game.effectsOf(1); }
    CombatEffects& bobFx() { return game.effectsOf(2); }

    MagicGame& roll(int value, int low, int high) {
        random.then((value - low + 0.5) / (high - low + 1));
        return *this;
    }
    MagicGame& d20(int value) { return roll(value, 1, 20); }

    // Whether the message area shows this line somewhere.
    bool shows(const std::string& line) const {
        for (int r = 1; r <= 28; ++r) {
            if (row(r) == line) return true;
        }
        return false;
    }
    int rowOf(const std::string& line) const {
        for (int r = 1; r <= 28; ++r) {
            if (row(r) == line) return r;
        }
        return 0;
    }
};

}  // namespace zem::test

namespace zem::test {

struct CounterField {
    const char* name;
    Int CombatEffects::*field;
};

inline constexpr CounterField kCounters[] = {
    {"slowRounds", &CombatEffects::slowRounds},
    {"slowStrength", &CombatEffects::slowStrength},
    {"evadeRounds", &CombatEffects::evadeRounds},
    {"evadeStrength", &CombatEffects::evadeStrength},
    {"flaresRounds", &CombatEffects::flaresRounds},
    {"diffuseRounds", &CombatEffects::diffuseRounds},
    {"immuneRounds", &CombatEffects::immuneRounds},
    {"backlashRounds", &CombatEffects::backlashRounds},
    {"depressRounds", &CombatEffects::depressRounds},
    {"shieldRounds", &CombatEffects::shieldRounds},
    {"shieldStrength", &CombatEffects::shieldStrength},
    {"reflectCharge", &CombatEffects::reflectCharge},
    {"stopRounds", &CombatEffects::stopRounds},
    {"stopStrength", &CombatEffects::stopStrength},
    {"chainCharge", &CombatEffects::chainCharge},
    {"windRounds", &CombatEffects::windRounds},
    {"fireWallRounds", &CombatEffects::fireWallRounds},
    {"fireWallStrength", &CombatEffects::fireWallStrength},
    {"leechRounds", &CombatEffects::leechRounds},
    {"regenRounds", &CombatEffects::regenRounds},
    {"regenAmount", &CombatEffects::regenAmount},
    {"protectionRounds", &CombatEffects::protectionRounds},
    {"spellDrainRounds", &CombatEffects::spellDrainRounds},
    {"smokeRounds", &CombatEffects::smokeRounds},
    {"smokeStrength", &CombatEffects::smokeStrength},
};

// Every counter that differs between two records, as "name a/b" pieces.
inline std::string counterDifferences(const CombatEffects& actual, const CombatEffects& expected) {
    std::string differences;
    for (const CounterField& c : kCounters) {
        if (actual.*c.field != expected.*c.field) {
            differences += std::string(c.name) + " " + std::to_string(actual.*c.field) + " (expected " +
                           std::to_string(expected.*c.field) + ") ";
        }
    }
    return differences;
}

}  // namespace zem::test
