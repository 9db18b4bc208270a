#include "combat/action_menu.h"
#include "combat/end_battle.h"
#include "console/statistics.h"
#include "core/game.h"
#include "core/initiative.h"
#include "core/title.h"

namespace zem {

namespace {

// Stand-ins for the rooms of the game that are not written yet. They keep the
// program whole (it starts, shows its title and leaves) without pretending to
// play: the main menu stand-in ends the program, so no battle begins.
void noDataYet(Game&) {}
void leaveProgram(Game&) { throw ProgramExit{0}; }
void noEffectsYet(Game&) {}
void noSpellsYet(Game& game) { game.state.redoAction = 1; }

}  // namespace

Operations standardOperations() {
    Operations ops;
    ops.loadGameData = noDataYet;
    ops.showTitle = showTitle;
    ops.mainMenu = leaveProgram;
    ops.showStatistics = showStatistics;
    ops.rollInitiative = rollInitiative;
    ops.applyEffects = noEffectsYet;
    ops.effectUpkeep = noEffectsYet;
    ops.actionMenu = actionMenu;
    ops.castSpell = noSpellsYet;
    ops.endBattle = endBattle;
    return ops;
}

}  // namespace zem
