// The lasting spells at the start of a turn, and their counters run down.
#include "magic/effects.h"

#include "combat/points.h"
#include "core/records/game.h"
#include "core/records/numtext.h"
#include "magic/spell_effects.h"

namespace zem {

namespace {

// Applies a battle's lasting spells to the combatant whose turn it is and runs them down.
// applyEffects shifts to-hit and saving values in place, reports each shift as an event, and
// gathers damage in a Lingering so that each combatant's hit points change once. effectUpkeep then
// takes a round off that combatant's counters and reports the effects that end. Both go by
// state.turnPlayer, which must name the same combatant in both calls of a turn.
constexpr Int kClose = 1;
constexpr Int kApart = 2;

// The sum is made in long long, so it cannot overflow before toInt brings it back to Int; a
// negative amount lowers the value.
void raise(Int& value, long long by) { value = toInt(value + by); }

// Apart, a Fire Wall's heat costs half its strength, halves going to even.
Int plusHalf(Int value, Int strength) { return toInt(roundHalfEven(value + strength / 2.0)); }

// True when the counter ran out with this count.
bool countDown(Int& rounds) {
    // A counter at 0 stays there and reports nothing, so an ended effect is not announced again: 2
    // gives 1 and false, 1 gives 0 and true.
    if (rounds <= 0) return false;
    --rounds;
    return rounds == 0;
}

void toldToHit(Game& game, Int who, Spell spell) {
    game.events().effectActed({who, spell, Value::ToHit, game.fighter(who).toHit});
}

void toldToSave(Game& game, Int who, Spell spell) {
    game.events().effectActed({who, spell, Value::ToSave, game.fighter(who).toSave});
}

// A lasting effect's damage, collected for the turn's one change of hit points.
struct Lingering {
    Int amount[3] = {0, 0, 0};
    Spell spell = Spell::Exit;  // the last effect that burnt

    void add(Game& game, Int who, Spell from, Int damage) {
        raise(amount[who], damage);
        spell = from;
        game.events().effectActed({who, from, Value::Damage, damage});
    }
};

}  // namespace

void applyEffects(Game& game) {
    GameState& s = game.state;
    const Int t = s.turnPlayer;
    const Int o = other(s);
    Combatant& acting = game.fighter(t);
    Combatant& opponent = game.fighter(o);
    const CombatEffects& mine = game.effectsOf(t);
    const CombatEffects& theirs = game.effectsOf(o);
    Lingering lingering;

    // The wind sets the value where the others shift it, so it must come first: an Evade of 4 then
    // makes 24, and would be lost the other way round.
    if (mine.windRounds > 0 && s.range == kApart) {
        acting.toHit = 20;
        toldToHit(game, t, Spell::Wind);
    }
    if (mine.shieldStrength > 0) {
        raise(acting.toSave, -mine.shieldStrength);
        toldToSave(game, t, Spell::Shield);
    }
    if (theirs.shieldStrength > 0) {
        raise(opponent.toSave, -theirs.shieldStrength);
        toldToSave(game, o, Spell::Shield);
    }
    if (mine.evadeStrength > 0) {
        raise(acting.toHit, mine.evadeStrength);
        toldToHit(game, t, Spell::Evade);
    }
    if (mine.slowStrength > 0) {
        raise(acting.toHit, mine.slowStrength);
        toldToHit(game, t, Spell::Slow);
    }
    if (theirs.slowStrength > 0) {
        raise(acting.toHit, -theirs.slowStrength);
        toldToHit(game, t, Spell::Slow);
    }
    if (mine.flaresRounds > 0) lingering.add(game, t, Spell::MagicFlares, rollFromTo(game, 1, 6));
    if (mine.chainCharge > 0) {
        // The jolt is saved against the other combatant's value.
        const Int roll = rollFromTo(game, 1, 20);
        // The jolt strikes on a roll below the saving value, and a 20 saves whatever that value
        // is. chainCharge is damage and counter in one: a charge of 3 can strike for 3, then 2,
        // then 1.
        if (roll < opponent.toSave && roll < 20) lingering.add(game, t, Spell::ChainLightning, mine.chainCharge);
    }
    if (theirs.fireWallRounds > 0) {
        if (s.range == kClose) {
            raise(acting.toHit, theirs.fireWallStrength);
        } else {
            // With a strength of 5, a to-hit of 10 makes 12.5 and goes to 12, while 11 makes 13.5
            // and goes to 14.
            acting.toHit = plusHalf(acting.toHit, theirs.fireWallStrength);
        }
        toldToHit(game, t, Spell::FireWall);
    }
    if (mine.fireWallRounds > 0) {
        if (s.range == kClose) {
            lingering.add(game, t, Spell::FireWall, rollFromTo(game, 1, 6));
            raise(acting.toHit, mine.fireWallStrength);
        } else {
            acting.toHit = plusHalf(acting.toHit, mine.fireWallStrength);
        }
        toldToHit(game, t, Spell::FireWall);
    }
    if (mine.smokeRounds > 0) {
        raise(acting.toHit, mine.smokeStrength);
        toldToHit(game, t, Spell::Smoke);
    }
    if (mine.leechRounds > 0) changeSp(game, 1, t, PointCause::ofEffect(Spell::Leech));
    // Both changes are made, also of nothing: they redraw the panel.
    const PointCause cause = PointCause::ofEffect(lingering.spell);
    changeHp(game, lingering.amount[1], 1, cause);
    changeHp(game, lingering.amount[2], 2, cause);
}

void effectUpkeep(Game& game) {
    const Int t = game.state.turnPlayer;
    Combatant& c = game.fighter(t);
    CombatEffects& e = game.effectsOf(t);
    const auto ended = [&game, t](Spell spell) { game.events().effectEnded(t, spell); };

    // Tested before the count, so the strength outlives the counter by one turn: the last round is
    // counted to 0 here, the next applyEffects still uses the strength, and the upkeep after that
    // clears it. Evade and Shield run the same way.
    if (e.slowRounds == 0 && e.slowStrength > 0) {
        e.slowStrength = 0;
        ended(Spell::Slow);
    }
    countDown(e.slowRounds);
    if (e.evadeRounds == 0 && e.evadeStrength > 0) {
        raise(c.toHit, -e.evadeStrength);
        e.evadeStrength = 0;
        ended(Spell::Evade);
    }
    countDown(e.evadeRounds);
    if (e.shieldRounds == 0 && e.shieldStrength > 0) {
        e.shieldStrength = 0;
        ended(Spell::Shield);
    }
    countDown(e.shieldRounds);

    if (countDown(e.diffuseRounds)) ended(Spell::Diffuse);
    if (countDown(e.immuneRounds)) ended(Spell::Immune);
    if (countDown(e.backlashRounds)) ended(Spell::Backlash);
    // fireWallStrength is left standing, because a later perfect cast sets only the rounds and
    // takes the strength it finds.
    if (countDown(e.fireWallRounds)) ended(Spell::FireWall);
    if (countDown(e.leechRounds)) ended(Spell::Leech);
    if (countDown(e.chainCharge)) ended(Spell::ChainLightning);
    if (countDown(e.flaresRounds)) ended(Spell::MagicFlares);
    if (countDown(e.windRounds)) ended(Spell::Wind);

    // Clearing before the count makes the heals equal the rounds: 2 rounds heal as the counter
    // goes to 1 and to 0, and the third upkeep clears the amount before it can heal.
    if (e.regenRounds == 0 && e.regenAmount != 0) {
        e.regenAmount = 0;
        ended(Spell::Regeneration);
    }
    countDown(e.regenRounds);
    // Straight onto the hit points: no marker, no halving, no cap until the
    // next change of this combatant's hit points.
    if (e.regenAmount != 0) {
        raise(c.hp, e.regenAmount);
        game.events().pointsChanged({t, Points::Hit, toInt(-static_cast<long long>(e.regenAmount)), c.hp,
                                     PointCause::ofEffect(Spell::Regeneration)});
    }

    if (countDown(e.protectionRounds)) ended(Spell::Protection);
    if (countDown(e.spellDrainRounds)) ended(Spell::SpellDrain);
    if (countDown(e.smokeRounds)) ended(Spell::Smoke);
}

}  // namespace zem
