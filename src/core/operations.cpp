#include "console/statistics.h"
#include "core/game.h"
#include "core/initiative.h"
#include "core/title.h"
#include "data/loader.h"
#include "magic/cast_spell.h"
#include "magic/effects.h"
#include "menu/main_menu.h"

namespace zem {

namespace {

// Stand-ins for the rooms of the game that are not written yet. They keep the
// program whole without pretending to play.
bool endGameAtOnce(Game&) { return true; }
void markBattleOver(Game& game) { game.state.battleOver = 1; }

}  // namespace

Operations standardOperations() {
    Operations ops;
    ops.loadGameData = loadGameData;
    ops.showTitle = showTitle;
    ops.mainMenu = mainMenu;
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
