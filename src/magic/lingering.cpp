// The spells that set effect counters. Each acts on a perfect or a normal
// cast only. A perfect timed spell takes its own rolls in place of the
// rounds question; a perfect untimed spell still makes the normal rolls
// first, and the perfect ones replace them.

#include "core/records/game.h"
#include "core/records/numtext.h"
#include "magic/casting.h"
#include "magic/spell_effects.h"

namespace zem {

namespace {

CombatEffects& onCaster(Game& game) { return game.effectsOf(game.state.turnPlayer); }
CombatEffects& onTarget(Game& game) { return game.effectsOf(other(game.state)); }

bool perfect(CastResult result) { return result == CastResult::Perfect; }
bool takesEffect(CastResult result) { return result == CastResult::Perfect || result == CastResult::Cast; }

void slow(Game& game) {
    const CastResult result = castRoll(game, true, 2, true);
    if (!takesEffect(result)) return;
    CombatEffects& e = onTarget(game);
    if (perfect(result)) {
        e.slowRounds = rollFromTo(game, 2, 7);
        e.slowStrength = rollFromTo(game, 1, 6);
    } else {
        e.slowRounds = chooseRounds(game, 2, 4);
        e.slowStrength = rollFromTo(game, 1, 4);
    }
}

void evade(Game& game) {
    const CastResult result = castRoll(game, true, 2, true);
    if (!takesEffect(result)) return;
    CombatEffects& e = onTarget(game);
    if (perfect(result)) {
        const Int step = rollFromTo(game, 0, 3);
        e.evadeRounds = toInt(2 * step + 2);
        e.evadeStrength = toInt(2 * step + 6);
    } else {
        e.evadeRounds = chooseRounds(game, 2, 4);
        e.evadeStrength = rollFromTo(game, 3, 6);
    }
}

void magicFlares(Game& game) {
    const CastResult result = castRoll(game, false, 9, false);
    if (!takesEffect(result)) return;
    Int rounds = rollFromTo(game, 1, 6);
    if (perfect(result)) rounds = rollFromTo(game, 3, 10);
    onTarget(game).flaresRounds = rounds;
}

void diffuse(Game& game) {
    const CastResult result = castRoll(game, true, 2, true);
    if (!takesEffect(result)) return;
    onTarget(game).diffuseRounds = perfect(result) ? rollFromTo(game, 6, 10) : chooseRounds(game, 2, 2);
}

void immune(Game& game) {
    const CastResult result = castRoll(game, true, 2, true);
    if (!takesEffect(result)) return;
    onCaster(game).immuneRounds = perfect(result) ? rollFromTo(game, 1, 8) : chooseRounds(game, 2, 3);
}

void backlash(Game& game) {
    const CastResult result = castRoll(game, false, 7, false);
    if (!takesEffect(result)) return;
    Int rounds = rollFromTo(game, 1, 5);
    if (perfect(result)) rounds = rollFromTo(game, 3, 10);
    onTarget(game).backlashRounds = rounds;
}

void depress(Game& game) {
    const CastResult result = castRoll(game, true, 4, false);
    if (!takesEffect(result)) return;
    Int rounds = rollFromTo(game, 1, 4);
    if (perfect(result)) rounds = rollFromTo(game, 6, 10);
    onCaster(game).depressRounds = rounds;
}

void shield(Game& game) {
    const CastResult result = castRoll(game, true, 2, true);
    if (!takesEffect(result)) return;
    CombatEffects& e = onCaster(game);
    if (perfect(result)) {
        e.shieldRounds = rollFromTo(game, 2, 7);
        e.shieldStrength = rollFromTo(game, 1, 6);
    } else {
        e.shieldRounds = chooseRounds(game, 2, 4);
        e.shieldStrength = rollFromTo(game, 1, 6);
    }
}

void stop(Game& game) {
    const CastResult result = castRoll(game, false, 9, false);
    if (!takesEffect(result)) return;
    Int rounds = rollFromTo(game, 1, 3);
    Int strength = rollFromTo(game, 2, 6);
    if (perfect(result)) {
        rounds = rollFromTo(game, 2, 4);
        strength = rollFromTo(game, 4, 7);
    }
    CombatEffects& e = onTarget(game);
    e.stopRounds = rounds;
    e.stopStrength = strength;
}

void reflect(Game& game) {
    const CastResult result = castRoll(game, false, 10, false);
    if (!takesEffect(result)) return;
    Int charge = rollFromTo(game, 1, 6);
    if (perfect(result)) charge = rollFromTo(game, 5, 10);
    onTarget(game).reflectCharge = charge;
}

// One gust for both: the same rounds for the caster and the target.
void wind(Game& game) {
    const CastResult result = castRoll(game, true, 4, false);
    if (!takesEffect(result)) return;
    const Int rounds = rollFromTo(game, 1, 3);
    onCaster(game).windRounds = rounds;
    onTarget(game).windRounds = rounds;
}

// A perfect Fire Wall lasts longer but keeps the strength of the last normal one.
void fireWall(Game& game) {
    const CastResult result = castRoll(game, true, 3, true);
    if (!takesEffect(result)) return;
    CombatEffects& e = onTarget(game);
    if (perfect(result)) {
        e.fireWallRounds = rollFromTo(game, 3, 7);
    } else {
        e.fireWallRounds = chooseRounds(game, 3, 4);
        e.fireWallStrength = rollFromTo(game, 1, 6);
    }
}

void leech(Game& game) {
    const CastResult result = castRoll(game, false, 7, false);
    if (!takesEffect(result)) return;
    Int rounds = rollFromTo(game, 4, 8);
    if (perfect(result)) rounds = rollFromTo(game, 7, 11);
    onTarget(game).leechRounds = rounds;
}

void regeneration(Game& game) {
    const CastResult result = castRoll(game, true, 4, false);
    if (!takesEffect(result)) return;
    CombatEffects& e = onCaster(game);
    e.regenAmount = 1;
    e.regenRounds = rollFromTo(game, 3, 10);
    if (perfect(result)) {
        e.regenRounds = rollFromTo(game, 3, 10);
        e.regenAmount = 2;
    }
}

void protection(Game& game) {
    const CastResult result = castRoll(game, true, 3, true);
    if (!takesEffect(result)) return;
    onCaster(game).protectionRounds = perfect(result) ? rollFromTo(game, 2, 5) : chooseRounds(game, 3, 3);
}

void spellDrain(Game& game) {
    const CastResult result = castRoll(game, false, 8, false);
    if (!takesEffect(result)) return;
    Int rounds = rollFromTo(game, 1, 4);
    if (perfect(result)) rounds = rollFromTo(game, 5, 10);
    onTarget(game).spellDrainRounds = rounds;
}

// The smoke lasts longer the more experienced its caster.
void smoke(Game& game) {
    const CastResult result = castRoll(game, true, 3, false);
    if (!takesEffect(result)) return;
    const Int level = game.fighter(game.state.turnPlayer).level;
    CombatEffects& e = onTarget(game);
    e.smokeRounds = toInt(halfToEven(level));
    e.smokeStrength = rollFromTo(game, 1, 5);
    if (perfect(result)) {
        e.smokeRounds = level;
        e.smokeStrength = rollFromTo(game, 1, 5);
    }
}

}  // namespace

const std::array<NamedEffect, 17> kLingeringSpells{{
    {"Slow", slow},
    {"Evade", evade},
    {"Magic Flares", magicFlares},
    {"Diffuse", diffuse},
    {"Immune", immune},
    {"Backlash", backlash},
    {"Depress", depress},
    {"Shield", shield},
    {"Stop", stop},
    {"Reflect", reflect},
    {"Wind", wind},
    {"Fire Wall", fireWall},
    {"Leech", leech},
    {"Regeneration", regeneration},
    {"Protection", protection},
    {"Spell Drain", spellDrain},
    {"Smoke", smoke},
}};

}  // namespace zem
