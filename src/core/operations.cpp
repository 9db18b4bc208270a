#include "console/statistics.h"
#include "core/game.h"
#include "core/initiative.h"
#include "core/title.h"
#include "magic/cast_spell.h"
#include "magic/effects.h"

namespace zem {

namespace {

// Stand-ins for the rooms of the game that are not written yet. They keep the
// program whole (it starts, shows its title and leaves) without pretending to
// play: the main menu stand-in ends the program, so no battle begins.
void noDataYet(Game&) {}
void leaveProgram(Game&) { throw ProgramExit{0}; }
bool endGameAtOnce(Game&) { return true; }
void markBattleOver(Game& game) { game.state.battleOver = 1; }

}  // namespace

Operations standardOperations() {
    Operations ops;
    ops.loadGameData = noDataYet;
    ops.showTitle = showTitle;
    ops.mainMenu = leaveProgram;
    ops.showStatistics = showStatistics;
    ops.rollInitiative = rollInitiative;
    ops.applyEffects = applyEffects;
    ops.effectUpkeep = effectUpkeep;
    ops.actionMenu = endGameAtOnce;
    ops.castSpell = castSpell;
    ops.endBattle = markBattleOver;
    return ops;
}

}  // namespace zem
