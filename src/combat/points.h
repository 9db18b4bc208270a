#pragma once
// Every change of hit points or spell points in a battle, by a weapon, a
// spell or a lasting effect, goes through these two: they keep the values
// under their maxima and mark the change on the status panel.

#include "core/records/state.h"

namespace zem {

class Game;

// Amount positive for a loss, negative for a gain. Protection halves it and
// the caller's amount then holds the halved value. A combatant left below 0
// ends the battle at once.
void changeHp(Game& game, Int& amount, Int who);

// Same conventions for spell points; never halved, never ends the battle.
void changeSp(Game& game, Int amount, Int who);

// The marker text of a change: "-7" for a loss, "+3" for a gain, "" for none.
std::string changeMarker(Int amount);

}  // namespace zem
