// The main program and the battle loop: start-up, battle set-up, rounds and
// turns, and the end of the game.
#include "core/flow.h"

#include <algorithm>
#include <memory>

#include "combat/action_menu.h"
#include "combat/end_battle.h"
#include "console/messages.h"
#include "console/statistics.h"
#include "console/status.h"
#include "core/initiative.h"
#include "core/records/game.h"
#include "core/title.h"
#include "data/loader.h"
#include "magic/effects.h"
#include "menu/main_menu.h"

namespace zem {

namespace {

enum class TurnEnd { NextTurn, BackToMenu };

// Looks a chosen class item up by name; the last weapon of that name wins, so
// the table is searched from its end, and a slot without a match keeps what
// it held.
void equipSlot(Game& game, int who, int slot, Int itemPosition) {
    GameState& s = game.state;
    const Int classId = game.fighter(who).classId;
    if (classId < 1 || classId > kMaxClasses || itemPosition < 1 || itemPosition > kMaxItems) return;
    const Name150& itemName = s.classItems[classId][itemPosition].itemName;
    for (int w = std::min<int>(s.weaponCount, kMaxWeapons); w >= 1; --w) {
        const WeaponRecord& weapon = s.weapons[w];
        if (weapon.weaponName == itemName) {
            s.equipped[who][slot] = static_cast<const EquippedWeapon&>(weapon);
            return;
        }
    }
}

void resetToBase(Combatant& c) {
    c.toHit = c.baseToHit;
    c.toSave = c.baseToSave;
}

// What the turn's effects did to the values lasts for this turn only, also
// when the battle ends before the turn does: the next battle's set-up takes
// the values for the fighters' own, and a save writes them.
void resetBothToBase(Game& game) {
    resetToBase(game.fighter(game.state.turnPlayer));
    resetToBase(game.fighter(other(game.state)));
}

// Returns false when the acting combatant loses this turn to Stop.
bool startTurn(Game& game, ProgramSteps& steps) {
    const Int acting = game.state.turnPlayer;
    const Int opponent = other(game.state);
    game.events().turnBegins(acting);
    const CombatEffects& theirs = game.effectsOf(opponent);
    if (theirs.stopRounds > 0) {
        Combatant& o = game.fighter(opponent);
        o.toSave = toInt(o.toSave + static_cast<long long>(theirs.stopStrength));
        game.events().effectActed({opponent, Spell::Stop, Value::ToSave, o.toSave});
    }
    clearMessages(game);
    CombatEffects& mine = game.effectsOf(acting);
    if (mine.depressRounds != 0) {
        if (--mine.depressRounds == 0) game.events().effectEnded(acting, Spell::Depress);
    } else if (mine.immuneRounds == 0) {
        steps.applyEffects(game);
    }
    // The effects may have ended the battle and made the winner turnPlayer:
    // the Stop asked about is that of the combatant whose turn it now is.
    const Int now = game.state.turnPlayer;
    CombatEffects& nows = game.effectsOf(now);
    if (nows.stopRounds > 0) {
        game.events().turnLost(now);
        if (--nows.stopRounds == 0) game.events().effectEnded(now, Spell::Stop);
        return false;
    }
    return true;
}

enum class ActionEnd { TurnDone, BattleDecided, GameEnded };

ActionEnd actionPhase(Game& game, ProgramSteps& steps) {
    GameState& s = game.state;
    for (;;) {
        if (s.battleOver == 1) {
            s.battleOver = 0;
            return ActionEnd::BattleDecided;
        }
        s.redoAction = 0;
        if (steps.actionMenu(game)) return ActionEnd::GameEnded;
        if (s.redoAction != 1) return ActionEnd::TurnDone;
        clearMessages(game);
    }
}

TurnEnd endTurn(Game& game, ProgramSteps& steps) {
    GameState& s = game.state;
    const Int acting = s.turnPlayer;
    if (game.effectsOf(acting).depressRounds == 0) steps.effectUpkeep(game);
    // A battle decided during this turn is over already: after two players
    // the winner stands unloaded at 0 and must not win a second time.
    const bool endedAtZero = s.battleOver == 0 && game.fighter(acting).hp == 0;
    if (endedAtZero) steps.endBattle(game);
    // Back to base after the end of battle too, whose upkeeps of the winner
    // may have moved its values.
    resetBothToBase(game);
    if (endedAtZero || s.battleOver == 1) {
        s.battleOver = 0;
        return TurnEnd::BackToMenu;
    }
    s.turnPlayer = other(s);
    return TurnEnd::NextTurn;
}

TurnEnd playTurnSteps(Game& game, ProgramSteps& steps) {
    if (startTurn(game, steps)) {
        switch (actionPhase(game, steps)) {
            case ActionEnd::BattleDecided: resetBothToBase(game); return TurnEnd::BackToMenu;
            case ActionEnd::GameEnded: abandonBattle(game); return TurnEnd::BackToMenu;
            case ActionEnd::TurnDone: break;
        }
    }
    return endTurn(game, steps);
}

// Every question of the turn is the acting player's, to its very end.
TurnEnd playTurn(Game& game, ProgramSteps& steps) {
    game.state.askedPlayer = game.state.turnPlayer;
    const TurnEnd end = playTurnSteps(game, steps);
    game.state.askedPlayer = 0;
    return end;
}

// Builds the state afresh where it stands: a temporary of it would take
// 69 KB of stack, resident for the rest of the run. Running out of memory
// here ends the program (noexcept) instead of leaving no state behind.
void renewState(GameState& state) noexcept {
    std::destroy_at(&state);
    std::construct_at(&state);
}

}  // namespace

void ProgramSteps::loadGameData(Game& game) { zem::loadGameData(game); }
void ProgramSteps::showTitle(Game& game) {
    if (game.fadeTitle) {
        zem::showTitle(game);
    } else {
        showTitleAtOnce(game);
    }
}
void ProgramSteps::mainMenu(Game& game) { zem::mainMenu(game); }
void ProgramSteps::showStatistics(Game& game) { zem::showStatistics(game); }
void ProgramSteps::rollInitiative(Game& game) { zem::rollInitiative(game); }
void ProgramSteps::applyEffects(Game& game) { zem::applyEffects(game); }
void ProgramSteps::effectUpkeep(Game& game) { zem::effectUpkeep(game); }
bool ProgramSteps::actionMenu(Game& game) { return zem::actionMenu(game); }
void ProgramSteps::endBattle(Game& game) { zem::endBattle(game, BattleEnding::EndedTurnAtZero); }

void startUp(Game& game) {
    ProgramSteps own;
    startUp(game, own);
}

void startUp(Game& game, ProgramSteps& steps) {
    renewState(game.state);
    steps.loadGameData(game);
    game.state.turnPlayer = 1;
    game.fighter(1).statusShown = 3;
    game.fighter(2).statusShown = 3;
    steps.showTitle(game);
}

void equipWeapons(Game& game) {
    for (int who = 1; who <= 2; ++who) {
        equipSlot(game, who, 1, game.fighter(who).meleeWeapon);
        equipSlot(game, who, 2, game.fighter(who).missileWeapon);
    }
}

void setUpBattle(Game& game) {
    ProgramSteps own;
    setUpBattle(game, own);
}

void setUpBattle(Game& game, ProgramSteps& steps) {
    clearMessages(game);
    equipWeapons(game);
    drawStatus(game, status::kFull);
    for (int who = 1; who <= 2; ++who) {
        Combatant& c = game.fighter(who);
        c.baseToHit = c.toHit;
        c.baseToSave = c.toSave;
        c.maxHp = c.hp;
        c.maxSp = c.sp;
    }
    steps.showStatistics(game);
    game.state.range = 2;
    game.fighter(1).statusShown = 3;
    // The computer's spell points stay hidden.
    game.fighter(2).statusShown = game.state.playerCount == 1 && game.fighter(2).sp > 0 ? 1 : 3;
    drawStatus(game, status::kFull);
}

// Ending the game from the Options menu: no winner, no experience.
void abandonBattle(Game& game) {
    game.events().battleEnded({0, BattleEnding::EndGame, game.fighter(1).hp, game.fighter(2).hp});
    for (int i = 0; i < 30; ++i) effectUpkeep(game);
    restorePoints(game.fighter(game.state.turnPlayer));
    restorePoints(game.fighter(other(game.state)));
    resetBothToBase(game);
}

void playBattle(Game& game) {
    ProgramSteps own;
    playBattle(game, own);
}

void playBattle(Game& game, ProgramSteps& steps) {
    for (;;) {
        game.events().roundBegins();
        steps.rollInitiative(game);
        for (int turn = 1; turn <= 2; ++turn) {
            if (playTurn(game, steps) == TurnEnd::BackToMenu) return;
        }
    }
}

int runGame(Game& game) {
    ProgramSteps own;
    return runGame(game, own);
}

int runGame(Game& game, ProgramSteps& steps) {
    try {
        startUp(game, steps);
        for (;;) {
            steps.mainMenu(game);
            setUpBattle(game, steps);
            playBattle(game, steps);
        }
    } catch (const ProgramExit& exit) {
        return exit.status;
    }
}

}  // namespace zem
