#pragma once
// What happens in a battle, told as it happens. The battle's rules tell an
// observer of each thing at the moment it is done: the action chosen, the
// spell cast and how the roll went, every change of hit or spell points and
// what made it, each lasting effect as it is set, acts and runs out, and how
// the battle ended. Nothing here draws or reads the screen; an observer sees
// the rules, not what a terminal shows of them. The game in a terminal has
// none; the balance simulator counts through one, a message log names what
// happened through one.

#include <cstdint>

#include "core/records/spell_table.h"
#include "core/records/state.h"

namespace zem {

// The casting roll's outcome: the numbers are the game's own.
enum class CastResult { Perfect = 1, Cast = 2, Saved = 3, Failed = 4 };

// The actions of a turn, by the letter that chooses them.
enum class Action : std::uint8_t { MeleeAttack, MissileAttack, Advance, BackOff, Cast, Pass, Options, None };

// What a point change came from.
enum class Cause : std::uint8_t {
    Weapon,         // an attack's swings (roll, weapon and critical below)
    Spell,          // a spell as it is cast (spell below)
    LastingEffect,  // a spell's counter acting at a turn's start or upkeep
    Other,          // nothing of the battle's (a test's own change)
};

struct PointCause {
    Cause kind = Cause::Other;
    Spell spell = Spell::Exit;  // the spell, or the spell whose counter acted
    Int weaponSlot = 0;         // 1 the melee weapon, 2 the missile weapon
    Int roll = 0;               // the attack's last to-hit roll
    bool critical = false;      // a swing of the attack rolled a natural 20

    static PointCause ofSpell(Spell s) { return {Cause::Spell, s}; }
    static PointCause ofEffect(Spell s) { return {Cause::LastingEffect, s}; }
};

enum class Points : std::uint8_t { Hit, Spell };

struct PointChange {
    Int who = 0;  // 1 or 2
    Points points = Points::Hit;
    Int applied = 0;  // positive a loss, negative a gain, after Protection's halving
    Int now = 0;      // the points it left, within the maximum
    PointCause cause;
};

// One swing of an attack: its to-hit roll and the damage it does (0: a miss).
struct Swing {
    Int attacker = 0;
    Int weaponSlot = 0;
    Int roll = 0;
    Int toHit = 0;
    Int damage = 0;
    bool critical = false;
};

// What a lasting effect acted on: a value for this turn, or the hit points it
// takes at this turn's start (collected into one change for the turn).
enum class Value : std::uint8_t { ToHit, ToSave, Damage };

struct EffectAct {
    Int holder = 0;  // whose value changed
    Spell spell = Spell::Exit;
    Value value = Value::ToHit;
    Int now = 0;  // the value the effect left; for Damage, the damage
};

struct EffectSet {
    Int holder = 0;  // the record written
    Spell spell = Spell::Exit;
    Int rounds = 0;    // the rounds, charge or turns the counter holds
    Int strength = 0;  // its strength or amount, 0 where it has none
};

enum class BattleEnding : std::uint8_t {
    FellBelowZero,    // a change of hit points left a fighter below 0
    EndedTurnAtZero,  // the acting fighter ended its own turn at exactly 0
    EndGame,          // the Options' End Game: no winner
};

struct BattleEnd {
    Int winner = 0;  // 0 after End Game
    BattleEnding how = BattleEnding::FellBelowZero;
    Int hp1 = 0;  // both fighters' hit points as it was decided
    Int hp2 = 0;
};

class BattleObserver {
public:
    virtual ~BattleObserver() = default;

    virtual void roundBegins() {}
    virtual void turnBegins(Int /*who*/) {}
    virtual void turnLost(Int /*who*/) {}  // to Stop
    virtual void actionChosen(Int /*who*/, Action /*action*/) {}
    virtual void swung(const Swing& /*swing*/) {}
    // Exit too: the menu was left without a spell.
    virtual void spellChosen(Int /*who*/, Spell /*spell*/) {}
    // The casting roll's outcome, for the fighter whose spell it is.
    virtual void spellCast(Int /*caster*/, Spell /*spell*/, CastResult /*result*/) {}
    virtual void spellReflected(Int /*by*/, Spell /*spell*/) {}
    virtual void roundsPaid(Int /*caster*/, Spell /*spell*/, Int /*rounds*/) {}
    virtual void pointsChanged(const PointChange& /*change*/) {}
    virtual void effectSet(const EffectSet& /*set*/) {}
    virtual void effectActed(const EffectAct& /*act*/) {}
    virtual void effectEnded(Int /*holder*/, Spell /*spell*/) {}
    virtual void battleEnded(const BattleEnd& /*end*/) {}
    // Positive a gain, negative a loss.
    virtual void experienceChanged(Int /*who*/, Int /*amount*/) {}
    virtual void levelGained(Int /*who*/, Int /*level*/) {}
};

}  // namespace zem
