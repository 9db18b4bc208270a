// The standard operations: each outside step of the battle loop taken from the
// room that provides it.
#include "app/wiring.h"

#include "combat/action_menu.h"
#include "combat/end_battle.h"
#include "console/statistics.h"
#include "core/initiative.h"
#include "core/title.h"
#include "data/loader.h"
#include "magic/cast_spell.h"
#include "magic/effects.h"
#include "menu/main_menu.h"

namespace zem {

Operations standardOperations() {
    Operations ops;
    ops.loadGameData = loadGameData;
    ops.showTitle = showTitle;
    ops.mainMenu = mainMenu;
    ops.showStatistics = showStatistics;
    ops.rollInitiative = rollInitiative;
    ops.applyEffects = applyEffects;
    ops.effectUpkeep = effectUpkeep;
    ops.actionMenu = actionMenu;
    ops.castSpell = castSpell;
    ops.endBattle = endBattle;
    return ops;
}

}  // namespace zem
