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

CombatEffects& onCaster(Game& game) { return game.effectsOf(casterOf(game)); }
CombatEffects& onTarget(Game& game) { return game.effectsOf(targetOf(game)); }

bool perfect(CastResult result) { return result == CastResult::Perfect; }

// A normal cast's rolls, or a perfect cast's.
const Rolls& rollsOf(Spell spell, CastResult result) {
    return perfect(result) ? rowOf(spell).onPerfect : rowOf(spell).onCast;
}

void told(Game& game, Int holder, Spell spell, Int rounds, Int strength = 0) {
    game.events().effectSet({holder, spell, rounds, strength});
}

void slow(Game& game, Spell spell) {
    const CastResult result = castRoll(game, spell);
    if (!takesEffect(result)) return;
    const Rolls& rolls = rollsOf(spell, result);
    CombatEffects& e = onTarget(game);
    if (perfect(result)) {
        e.slowRounds = roll(game, rolls.first);
    } else {
        e.slowRounds = chooseRounds(game, spell);
    }
    e.slowStrength = roll(game, rolls.second);
    told(game, targetOf(game), spell, e.slowRounds, e.slowStrength);
}

// A perfect Evade: rounds 2, 4, 6 or 8 and a strength 4 above them, from one roll.
void evade(Game& game, Spell spell) {
    const CastResult result = castRoll(game, spell);
    if (!takesEffect(result)) return;
    const Rolls& rolls = rollsOf(spell, result);
    CombatEffects& e = onTarget(game);
    if (perfect(result)) {
        const Int step = roll(game, rolls.first);
        e.evadeRounds = toInt(2 * step + 2);
        e.evadeStrength = toInt(2 * step + 6);
    } else {
        e.evadeRounds = chooseRounds(game, spell);
        e.evadeStrength = roll(game, rolls.second);
    }
    told(game, targetOf(game), spell, e.evadeRounds, e.evadeStrength);
}

// The untimed spells that set one rounds counter: the normal roll is always
// drawn, and a perfect cast's roll replaces it.
Int roundsOfUntimed(Game& game, Spell spell, CastResult result) {
    Int rounds = roll(game, rowOf(spell).onCast.first);
    if (perfect(result)) rounds = roll(game, rowOf(spell).onPerfect.first);
    return rounds;
}

// The timed spells that set one rounds counter: a normal cast asks for the
// rounds, a perfect one rolls them.
Int roundsOfTimed(Game& game, Spell spell, CastResult result) {
    return perfect(result) ? roll(game, rowOf(spell).onPerfect.first) : chooseRounds(game, spell);
}

void magicFlares(Game& game, Spell spell) {
    const CastResult result = castRoll(game, spell);
    if (!takesEffect(result)) return;
    onTarget(game).flaresRounds = roundsOfUntimed(game, spell, result);
    told(game, targetOf(game), spell, onTarget(game).flaresRounds);
}

void diffuse(Game& game, Spell spell) {
    const CastResult result = castRoll(game, spell);
    if (!takesEffect(result)) return;
    onTarget(game).diffuseRounds = roundsOfTimed(game, spell, result);
    told(game, targetOf(game), spell, onTarget(game).diffuseRounds);
}

void immune(Game& game, Spell spell) {
    const CastResult result = castRoll(game, spell);
    if (!takesEffect(result)) return;
    onCaster(game).immuneRounds = roundsOfTimed(game, spell, result);
    told(game, casterOf(game), spell, onCaster(game).immuneRounds);
}

void backlash(Game& game, Spell spell) {
    const CastResult result = castRoll(game, spell);
    if (!takesEffect(result)) return;
    onTarget(game).backlashRounds = roundsOfUntimed(game, spell, result);
    told(game, targetOf(game), spell, onTarget(game).backlashRounds);
}

void depress(Game& game, Spell spell) {
    const CastResult result = castRoll(game, spell);
    if (!takesEffect(result)) return;
    onCaster(game).depressRounds = roundsOfUntimed(game, spell, result);
    told(game, casterOf(game), spell, onCaster(game).depressRounds);
}

void shield(Game& game, Spell spell) {
    const CastResult result = castRoll(game, spell);
    if (!takesEffect(result)) return;
    const Rolls& rolls = rollsOf(spell, result);
    CombatEffects& e = onCaster(game);
    if (perfect(result)) {
        e.shieldRounds = roll(game, rolls.first);
    } else {
        e.shieldRounds = chooseRounds(game, spell);
    }
    e.shieldStrength = roll(game, rolls.second);
    told(game, casterOf(game), spell, e.shieldRounds, e.shieldStrength);
}

void stop(Game& game, Spell spell) {
    const SpellRow& row = rowOf(spell);
    const CastResult result = castRoll(game, spell);
    if (!takesEffect(result)) return;
    Int rounds = roll(game, row.onCast.first);
    Int strength = roll(game, row.onCast.second);
    if (perfect(result)) {
        rounds = roll(game, row.onPerfect.first);
        strength = roll(game, row.onPerfect.second);
    }
    CombatEffects& e = onTarget(game);
    e.stopRounds = rounds;
    e.stopStrength = strength;
    told(game, targetOf(game), spell, rounds, strength);
}

void reflect(Game& game, Spell spell) {
    const CastResult result = castRoll(game, spell);
    if (!takesEffect(result)) return;
    onTarget(game).reflectCharge = roundsOfUntimed(game, spell, result);
    told(game, targetOf(game), spell, onTarget(game).reflectCharge);
}

// One gust for both: the same rounds for the caster and the target.
void wind(Game& game, Spell spell) {
    const CastResult result = castRoll(game, spell);
    if (!takesEffect(result)) return;
    const Int rounds = roll(game, rowOf(spell).onCast.first);
    onCaster(game).windRounds = rounds;
    onTarget(game).windRounds = rounds;
    told(game, casterOf(game), spell, rounds);
    told(game, targetOf(game), spell, rounds);
}

// A perfect Fire Wall lasts longer but keeps the strength of the last normal one.
void fireWall(Game& game, Spell spell) {
    const CastResult result = castRoll(game, spell);
    if (!takesEffect(result)) return;
    CombatEffects& e = onTarget(game);
    if (perfect(result)) {
        e.fireWallRounds = roll(game, rowOf(spell).onPerfect.first);
    } else {
        e.fireWallRounds = chooseRounds(game, spell);
        e.fireWallStrength = roll(game, rowOf(spell).onCast.second);
    }
    told(game, targetOf(game), spell, e.fireWallRounds, e.fireWallStrength);
}

void leech(Game& game, Spell spell) {
    const CastResult result = castRoll(game, spell);
    if (!takesEffect(result)) return;
    onTarget(game).leechRounds = roundsOfUntimed(game, spell, result);
    told(game, targetOf(game), spell, onTarget(game).leechRounds);
}

// A perfect cast rolls the rounds again and heals twice as much.
void regeneration(Game& game, Spell spell) {
    const CastResult result = castRoll(game, spell);
    if (!takesEffect(result)) return;
    CombatEffects& e = onCaster(game);
    e.regenAmount = 1;
    e.regenRounds = roll(game, rowOf(spell).onCast.first);
    if (perfect(result)) {
        e.regenRounds = roll(game, rowOf(spell).onPerfect.first);
        e.regenAmount = 2;
    }
    told(game, casterOf(game), spell, e.regenRounds, e.regenAmount);
}

void protection(Game& game, Spell spell) {
    const CastResult result = castRoll(game, spell);
    if (!takesEffect(result)) return;
    onCaster(game).protectionRounds = roundsOfTimed(game, spell, result);
    told(game, casterOf(game), spell, onCaster(game).protectionRounds);
}

void spellDrain(Game& game, Spell spell) {
    const CastResult result = castRoll(game, spell);
    if (!takesEffect(result)) return;
    onTarget(game).spellDrainRounds = roundsOfUntimed(game, spell, result);
    told(game, targetOf(game), spell, onTarget(game).spellDrainRounds);
}

// The smoke lasts longer the more experienced its caster: half the level on
// a normal cast, the whole level on a perfect one.
void smoke(Game& game, Spell spell) {
    const CastResult result = castRoll(game, spell);
    if (!takesEffect(result)) return;
    const Int level = game.fighter(game.state.turnPlayer).level;
    CombatEffects& e = onTarget(game);
    e.smokeRounds = toInt(halfToEven(level));
    e.smokeStrength = roll(game, rowOf(spell).onCast.second);
    if (perfect(result)) {
        e.smokeRounds = level;
        e.smokeStrength = roll(game, rowOf(spell).onPerfect.second);
    }
    told(game, targetOf(game), spell, e.smokeRounds, e.smokeStrength);
}

}  // namespace

SpellEffect lingeringEffectOf(Spell spell) {
    switch (spell) {
        case Spell::Slow: return slow;
        case Spell::Evade: return evade;
        case Spell::MagicFlares: return magicFlares;
        case Spell::Diffuse: return diffuse;
        case Spell::Immune: return immune;
        case Spell::Backlash: return backlash;
        case Spell::Depress: return depress;
        case Spell::Shield: return shield;
        case Spell::Stop: return stop;
        case Spell::Reflect: return reflect;
        case Spell::Wind: return wind;
        case Spell::FireWall: return fireWall;
        case Spell::Leech: return leech;
        case Spell::Regeneration: return regeneration;
        case Spell::Protection: return protection;
        case Spell::SpellDrain: return spellDrain;
        case Spell::Smoke: return smoke;
        default: return nullptr;
    }
}

}  // namespace zem
