#include "core/game.h"
#include "core/title.h"
#include "data/loader.h"

namespace zem {

namespace {

// Stand-ins for the rooms of the game that are not written yet. They keep the
// program whole (it starts, shows its title and leaves) without pretending to
// play: the main menu stand-in ends the program, so no battle begins.
void leaveProgram(Game&) { throw ProgramExit{0}; }
void nothingToShow(Game&) {}
void firstMoverStays(Game&) {}
void noEffectsYet(Game&) {}
bool endGameAtOnce(Game&) { return true; }
void noSpellsYet(Game& game) { game.state.redoAction = 1; }
void markBattleOver(Game& game) { game.state.battleOver = 1; }

}  // namespace

Operations standardOperations() {
    Operations ops;
    ops.loadGameData = loadGameData;
    ops.showTitle = showTitle;
    ops.mainMenu = leaveProgram;
    ops.showStatistics = nothingToShow;
    ops.rollInitiative = firstMoverStays;
    ops.applyEffects = noEffectsYet;
    ops.effectUpkeep = noEffectsYet;
    ops.actionMenu = endGameAtOnce;
    ops.castSpell = noSpellsYet;
    ops.endBattle = markBattleOver;
    return ops;
}

}  // namespace zem
