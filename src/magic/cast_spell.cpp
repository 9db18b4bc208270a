// The Cast action: the chosen spell's effect, and the turn handed back after
// a reflection; the spells whose whole effect happens at once.
#include "magic/cast_spell.h"

#include "combat/points.h"
#include "console/messages.h"
#include "console/prompt.h"
#include "core/records/game.h"
#include "core/records/numtext.h"
#include "magic/casting.h"
#include "magic/catalogue.h"
#include "magic/spell_effects.h"

namespace zem {

namespace {

// A change of hit points that ended the battle is the spell's last deed: the
// end of battle has restored or unloaded both fighters.
bool battleDecided(const Game& game) { return game.state.battleOver == 1; }

// "Hits - 12", then the target loses the damage; returns what it lost.
Int hitTarget(Game& game, Int damage, Spell spell) {
    game.screen.print("Hits -");
    pause(game, 2);
    printNumber(game, damage);
    game.screen.newLine();
    changeHp(game, damage, targetOf(game), PointCause::ofSpell(spell));
    return damage;
}

void bolt(Game& game, Spell spell) {
    const CastResult result = castRoll(game, spell);
    if (!takesEffect(result)) return;
    Int damage = roll(game, rowOf(spell).onCast.first);
    if (result == CastResult::Perfect) damage = toInt(damage * 2LL);
    hitTarget(game, damage, spell);
}

void ballOfFire(Game& game, Spell spell) {
    const CastResult result = castRoll(game, spell);
    if (result == CastResult::Failed) return;
    Int damage = roll(game, rowOf(spell).onCast.first);
    if (result == CastResult::Perfect) damage = toInt(damage * 2LL);
    if (result == CastResult::Saved) {
        damage = toInt(halfToEven(damage));
        // The note goes on the "Spell Saved" line, just after its 11 letters.
        game.screen.locate(game.screen.row() - 1, 12);
        printLine(game, " - 1/2 damage");
    }
    hitTarget(game, damage, spell);
}

void lightningStrike(Game& game, Spell spell) {
    const CastResult result = castRoll(game, spell);
    if (!takesEffect(result)) return;
    Int damage = roll(game, rowOf(spell).onCast.first);
    if (result == CastResult::Perfect) damage = roll(game, rowOf(spell).onPerfect.first);
    hitTarget(game, damage, spell);
}

void chainLightning(Game& game, Spell spell) {
    const SpellRow& row = rowOf(spell);
    const CastResult result = castRoll(game, spell);
    if (!takesEffect(result)) return;
    Int damage = roll(game, row.onCast.first);
    Int charge = roll(game, row.onCast.second);
    if (result == CastResult::Perfect) {
        damage = toInt(damage + 2LL);
        charge = roll(game, row.onPerfect.second);
    }
    game.effectsOf(targetOf(game)).chainCharge = charge;
    game.events().effectSet({targetOf(game), spell, charge, 0});
    hitTarget(game, damage, spell);
}

// The caster heals by what the target actually lost.
void drain(Game& game, Spell spell) {
    const CastResult result = castRoll(game, spell);
    if (!takesEffect(result)) return;
    Int damage = roll(game, rowOf(spell).onCast.first);
    if (result == CastResult::Perfect) damage = roll(game, rowOf(spell).onPerfect.first);
    Int healing = toInt(-static_cast<long long>(hitTarget(game, damage, spell)));
    if (battleDecided(game)) return;
    changeHp(game, healing, casterOf(game), PointCause::ofSpell(spell));
}

// The caster gives up hit points (keeping at least 1) and the target loses
// what the caster actually lost.
void sacrifice(Game& game, Spell spell) {
    const CastResult result = castRoll(game, spell);
    if (!takesEffect(result)) return;
    Int amount = roll(game, rowOf(spell).onCast.first);
    const Int casterHp = game.fighter(casterOf(game)).hp;
    if (casterHp - amount <= 0) amount = toInt(casterHp - 1LL);
    changeHp(game, amount, casterOf(game), PointCause::ofSpell(spell));
    changeHp(game, amount, targetOf(game), PointCause::ofSpell(spell));
}

// Hit points into spell points.
void transmute(Game& game, Spell spell) {
    const CastResult result = castRoll(game, spell);
    if (!takesEffect(result)) return;
    const Int n = roll(game, rowOf(spell).onCast.first);
    game.screen.print("Transmutes -");
    pause(game, 2);
    printNumber(game, n);
    game.screen.newLine();
    const bool perfect = result == CastResult::Perfect;
    Int lost = perfect ? toInt(halfToEven(n)) : n;
    changeHp(game, lost, casterOf(game), PointCause::ofSpell(spell));
    if (battleDecided(game)) return;
    // A perfect cast gives twice n whatever was lost; a normal one what was.
    const long long gained = perfect ? 2LL * n : lost;
    changeSp(game, toInt(-gained), casterOf(game), PointCause::ofSpell(spell));
}

// Each spell's effect: those that act at once here, those that set counters
// with the lasting spells.
SpellEffect effectOf(Spell spell) {
    switch (spell) {
        case Spell::Bolt: return bolt;
        case Spell::BallOfFire: return ballOfFire;
        case Spell::LightningStrike: return lightningStrike;
        case Spell::ChainLightning: return chainLightning;
        case Spell::Drain: return drain;
        case Spell::Sacrifice: return sacrifice;
        case Spell::Transmute: return transmute;
        case Spell::Exit: return nullptr;
        default: return lingeringEffectOf(spell);
    }
}

// The end of a reflection: the spell's caster gets the turn back and loses
// its mark, or the fresh charge a reflected Reflect has put in the mark's
// place (which would turn its next spell as well). The turn is handed back
// even where the mark is gone, or the caster would lose a turn. A battle
// that ended during the spell leaves the turn with its winner.
void endReflection(Game& game, Int spellCaster) {
    GameState& s = game.state;
    CombatEffects& casters = game.effectsOf(spellCaster);
    const bool turned = casters.reflectCharge == -1 || (s.battleOver == 0 && s.turnPlayer != spellCaster);
    if (turned) casters.reflectCharge = 0;
    if (s.battleOver == 0) s.turnPlayer = spellCaster;
}

}  // namespace

void castSpell(Game& game) {
    GameState& s = game.state;
    const Int spellCaster = s.turnPlayer;
    const Spell spell = chooseSpell(game);
    game.events().spellChosen(spellCaster, spell);
    if (spell == Spell::Exit) {
        s.redoAction = 1;  // the action menu comes back in the same turn
        printLine(game, spellName(spell));
        pause(game, 2);
        return;
    }
    effectOf(spell)(game, spell);
    pressAnyKey(game);

    endReflection(game, spellCaster);
}

}  // namespace zem
