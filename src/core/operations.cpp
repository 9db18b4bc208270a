#include "combat/action_menu.h"
#include "combat/end_battle.h"
#include "console/statistics.h"
#include "core/game.h"
#include "core/initiative.h"
#include "core/title.h"
#include "data/loader.h"
#include "menu/main_menu.h"

namespace zem {

namespace {

// Stand-ins for the rooms of the game that are not written yet. They keep the
// program whole without pretending to play.
void noEffectsYet(Game&) {}
void noSpellsYet(Game& game) { game.state.redoAction = 1; }

}  // namespace

Operations standardOperations() {
    Operations ops;
    ops.loadGameData = loadGameData;
    ops.showTitle = showTitle;
    ops.mainMenu = mainMenu;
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
