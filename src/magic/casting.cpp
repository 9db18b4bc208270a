// What every spell goes through: the casting roll and its cost, the saving
// throw, Backlash, Reflect, and the rounds a timed spell is paid for.
#include "magic/casting.h"

#include <limits>
#include <string>

#include "combat/points.h"
#include "console/messages.h"
#include "console/prompt.h"
#include "console/status.h"
#include "core/records/game.h"
#include "core/records/numtext.h"
#include "magic/spell_effects.h"

namespace zem {

Int casterOf(const Game& game) { return game.state.turnPlayer; }
Int targetOf(const Game& game) { return other(game.state); }

Int rollFromTo(Game& game, Int low, Int high) {
    // The floor one below the lowest face, kept at the smallest number.
    const Int below = low == std::numeric_limits<Int>::min() ? low : static_cast<Int>(low - 1);
    return rollBetween(game, below, high);
}

namespace {

constexpr Int kPerfectRoll = 20;

// "Player 1 " and what follows, then an empty line.
void printPlayerHeader(Game& game, std::string_view after) {
    printPlayerLine(game, game.state.turnPlayer, after);
    game.screen.newLine();
}

// "Ann ToCast 12 - 15": the value to reach, then the roll after a pause.
Int rollAgainst(Game& game, Int who, std::string_view what, Int value) {
    printRollTarget(game.screen, game.nameOf(who), what, value);
    const Int roll = rollFromTo(game, 1, 20);
    pause(game, 2);
    printNumber(game, roll);
    game.screen.newLine();
    return roll;
}

// Turns the spell back: the combatant it was aimed at casts it on its caster.
void reflectSpell(Game& game, Spell spell) {
    GameState& s = game.state;
    game.effectsOf(s.turnPlayer).reflectCharge = -1;
    s.turnPlayer = other(s);
    printLine(game, "Spell Reflected");
    game.events().spellReflected(s.turnPlayer, spell);
}

CastResult rollTheCast(Game& game, bool noSave, Int cost, bool timed, Spell spell) {
    GameState& s = game.state;
    clearMessages(game);
    printPlayerHeader(game, "");

    const Int caster = s.turnPlayer;
    const Int roll = rollAgainst(game, caster, " ToCast", game.fighter(caster).toCast);
    if (roll == kPerfectRoll) {
        printLine(game, "Perfect Cast");
        return CastResult::Perfect;
    }
    if (roll < game.fighter(caster).toCast) {
        printLine(game, "Spell Failed");
        return CastResult::Failed;
    }
    printLine(game, "Spell Cast");
    if (game.fighter(caster).sp < cost) {
        printLine(game, "Not Enough SP");
        return CastResult::Failed;
    }
    const PointCause paid = PointCause::ofSpell(spell);
    if (!timed) changeSp(game, cost, caster, paid);

    CombatEffects& mine = game.effectsOf(caster);
    if (mine.spellDrainRounds > 0) {
        printLine(game, "Spell Drained");
        if (timed) changeSp(game, cost, caster, paid);
        changeSp(game, toInt(-static_cast<long long>(cost)), other(s), PointCause::ofEffect(Spell::SpellDrain));
        mine.spellDrainRounds = 0;
        return CastResult::Failed;
    }
    if (mine.diffuseRounds > 0) {
        printLine(game, "Spell Diffused");
        mine.diffuseRounds = 0;
        return CastResult::Failed;
    }
    if (mine.backlashRounds > 0 && mine.immuneRounds == 0) {
        backlashHit(game);
        // A Backlash that ended the battle ends the spell: the end of battle
        // has already restored or unloaded both fighters.
        if (s.battleOver == 1) return CastResult::Failed;
    }
    if (mine.reflectCharge > 0) reflectSpell(game, spell);
    if (!noSave && savingThrow(game)) return CastResult::Saved;
    return CastResult::Cast;
}

}  // namespace

CastResult castRoll(Game& game, Spell spell) {
    const SpellRow& row = rowOf(spell);
    const Int caster = game.state.turnPlayer;
    const CastResult result = rollTheCast(game, row.noSave, row.charged, row.timed, spell);
    game.events().spellCast(caster, spell, result);
    return result;
}

CastResult castRoll(Game& game, bool noSave, Int cost, bool timed) {
    return rollTheCast(game, noSave, cost, timed, Spell::Exit);
}

bool savingThrow(Game& game) {
    const Int target = other(game.state);
    const Int toSave = game.fighter(target).toSave;
    const Int roll = rollAgainst(game, target, " ToSave", toSave);
    if (roll >= toSave || roll == kPerfectRoll) {
        printLine(game, "Spell Saved");
        return true;
    }
    printLine(game, "Save Failed");
    return false;
}

void backlashHit(Game& game) {
    pause(game, 2);
    Int hurt = rollFromTo(game, 1, 6);
    changeHp(game, hurt, game.state.turnPlayer, PointCause::ofEffect(Spell::Backlash));
}

namespace {

constexpr Int kMostRounds = 4;

// The rounds a reflecting combatant pays for: the last number of the offered
// rounds ("1~2~3~" gives 3), none when nothing is affordable.
Int lastOffered(const std::string& options) {
    if (options.size() < 2) return 0;
    return toInt(static_cast<long long>(numberValue(std::string_view(options).substr(options.size() - 2))));
}

// The computer keeps more than 5 spell points when it can, and casts at
// least one round.
Int computerRounds(Game& game, Int perRound, Int wanted, Int affordable) {
    Int rounds = wanted > affordable ? affordable : wanted;
    if (game.fighter(game.state.turnPlayer).sp - static_cast<long long>(perRound) * rounds <= 5) --rounds;
    return rounds < 1 ? Int{1} : rounds;
}

Int chooseTheRounds(Game& game, Int perRound, Int computerRoundsWanted, Spell spell) {
    GameState& s = game.state;
    const Int caster = s.turnPlayer;
    pause(game, 2);
    game.screen.setRegion(kMessageTop, kMessageBottom);
    game.screen.clearRegion();
    printPlayerHeader(game, "- Rounds");

    std::string options;
    Int affordable = 0;
    for (Int n = 1; n <= kMostRounds; ++n) {
        if (static_cast<long long>(perRound) * n <= game.fighter(caster).sp) {
            options += static_cast<char>('0' + n);
            options += '~';
            affordable = n;
        }
    }
    game.screen.print(game.nameOf(caster));
    game.screen.print("?");

    Int rounds = 0;
    if (game.effectsOf(other(s)).reflectCharge == -1) {
        rounds = lastOffered(options);
        printLine(game, std::to_string(rounds));
    } else {
        if (game.fighter(caster).statusShown > 1) {
            game.screen.newLine();
            printLine(game, "(1RND:" + std::to_string(perRound) + "SP)");
        }
        if (computerPlays(s, caster)) {
            rounds = computerRounds(game, perRound, computerRoundsWanted, affordable);
        } else if (!options.empty()) {
            // A caster who cannot pay one round is never asked (no key could answer).
            rounds = toInt(static_cast<long long>(numberValue(prompt(game, options))));
        }
    }
    changeSp(game, toInt(static_cast<long long>(perRound) * rounds), caster, PointCause::ofSpell(spell));
    return rounds;
}

}  // namespace

Int chooseRounds(Game& game, Spell spell) {
    const SpellRow& row = rowOf(spell);
    const Int rounds = chooseTheRounds(game, row.charged, row.computerRounds, spell);
    game.events().roundsPaid(game.state.turnPlayer, spell, rounds);
    return rounds;
}

Int chooseRounds(Game& game, Int perRound, Int computerRounds) {
    return chooseTheRounds(game, perRound, computerRounds, Spell::Exit);
}

}  // namespace zem
