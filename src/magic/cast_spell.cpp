// The Cast action: the chosen spell's effect, found by its name, and the turn
// handed back after a reflection.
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

Int caster(Game& game) { return game.state.turnPlayer; }
Int target(Game& game) { return other(game.state); }

bool takesEffect(CastResult result) { return result == CastResult::Perfect || result == CastResult::Cast; }

// A change of hit points that ended the battle is the spell's last deed: the
// end of battle has restored or unloaded both fighters.
bool battleDecided(const Game& game) { return game.state.battleOver == 1; }

// "Hits - 12", then the target loses the damage; returns what it lost.
Int hitTarget(Game& game, Int damage) {
    game.screen.print("Hits -");
    pause(game, 2);
    printNumber(game, damage);
    game.screen.newLine();
    changeHp(game, damage, target(game));
    return damage;
}

void bolt(Game& game) {
    const CastResult result = castRoll(game, true, 2, false);
    if (!takesEffect(result)) return;
    Int damage = rollFromTo(game, 1, 8);
    if (result == CastResult::Perfect) damage = toInt(damage * 2LL);
    hitTarget(game, damage);
}

void ballOfFire(Game& game) {
    const CastResult result = castRoll(game, false, 7, false);
    if (result == CastResult::Failed) return;
    Int damage = rollFromTo(game, 1, 20);
    if (result == CastResult::Perfect) damage = toInt(damage * 2LL);
    if (result == CastResult::Saved) {
        damage = toInt(halfToEven(damage));
        // The note goes on the "Spell Saved" line, just after its 11 letters.
        game.screen.locate(game.screen.row() - 1, 12);
        printLine(game, " - 1/2 damage");
    }
    hitTarget(game, damage);
}

void lightningStrike(Game& game) {
    const CastResult result = castRoll(game, false, 7, false);
    if (!takesEffect(result)) return;
    Int damage = rollFromTo(game, 6, 20);
    if (result == CastResult::Perfect) damage = rollFromTo(game, 11, 20);
    hitTarget(game, damage);
}

void chainLightning(Game& game) {
    const CastResult result = castRoll(game, false, 7, false);
    if (!takesEffect(result)) return;
    Int damage = rollFromTo(game, 4, 13);
    Int charge = rollFromTo(game, 2, 8);
    if (result == CastResult::Perfect) {
        damage = toInt(damage + 2LL);
        charge = rollFromTo(game, 5, 8);
    }
    game.effectsOf(target(game)).chainCharge = charge;
    hitTarget(game, damage);
}

// The caster heals by what the target actually lost.
void drain(Game& game) {
    const CastResult result = castRoll(game, false, 6, false);
    if (!takesEffect(result)) return;
    Int damage = rollFromTo(game, 4, 9);
    if (result == CastResult::Perfect) damage = rollFromTo(game, 5, 15);
    Int healing = toInt(-static_cast<long long>(hitTarget(game, damage)));
    if (battleDecided(game)) return;
    changeHp(game, healing, caster(game));
}

// The caster gives up hit points (keeping at least 1) and the target loses
// what the caster actually lost.
void sacrifice(Game& game) {
    const CastResult result = castRoll(game, true, 4, false);
    if (!takesEffect(result)) return;
    Int amount = rollFromTo(game, 6, 10);
    const Int casterHp = game.fighter(caster(game)).hp;
    if (casterHp - amount <= 0) amount = toInt(casterHp - 1LL);
    changeHp(game, amount, caster(game));
    changeHp(game, amount, target(game));
}

// Hit points into spell points.
void transmute(Game& game) {
    const CastResult result = castRoll(game, true, 1, false);
    if (!takesEffect(result)) return;
    const Int n = rollFromTo(game, 2, 10);
    game.screen.print("Transmutes -");
    pause(game, 2);
    printNumber(game, n);
    game.screen.newLine();
    const bool perfect = result == CastResult::Perfect;
    Int lost = perfect ? toInt(halfToEven(n)) : n;
    changeHp(game, lost, caster(game));
    if (battleDecided(game)) return;
    // A perfect cast gives twice n whatever was lost; a normal one what was.
    const long long gained = perfect ? 2LL * n : lost;
    changeSp(game, toInt(-gained), caster(game));
}

// Many spell names share a length: the first letter tells them apart
// before any comparison of the whole name.
bool isNamed(const NamedEffect& spell, std::string_view name) {
    return spell.name.size() == name.size() && !name.empty() && spell.name[0] == name[0] && spell.name == name;
}

void (*effectOf(std::string_view name))(Game&) {
    for (const NamedEffect& spell : kImmediateSpells) {
        if (isNamed(spell, name)) return spell.effect;
    }
    for (const NamedEffect& spell : kLingeringSpells) {
        if (isNamed(spell, name)) return spell.effect;
    }
    return nullptr;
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

const std::array<NamedEffect, 7> kImmediateSpells{{
    {"Bolt", bolt},
    {"Ball Of Fire", ballOfFire},
    {"Lightning Strike", lightningStrike},
    {"Chain Lightning", chainLightning},
    {"Drain", drain},
    {"Sacrifice", sacrifice},
    {"Transmute", transmute},
}};

void castSpell(Game& game) {
    GameState& s = game.state;
    const Int spellCaster = s.turnPlayer;
    const std::string_view name = chooseSpell(game);
    for (std::size_t i = 0; i < kSpellCatalogue.size(); ++i) {
        if (kSpellCatalogue[i].name == name) game.events().spellChosen(spellCaster, static_cast<Spell>(i));
    }
    if (name == "Exit") {
        s.redoAction = 1;  // the action menu comes back in the same turn
        printLine(game, name);
        pause(game, 2);
        return;
    }
    if (auto effect = effectOf(name)) effect(game);
    pressAnyKey(game);

    endReflection(game, spellCaster);
}

}  // namespace zem
