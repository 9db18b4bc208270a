#pragma once
// Every change of hit points or spell points in a battle, by a weapon, a
// spell or a lasting effect, goes through these two: they keep the values
// under their maxima and mark the change on the status panel.

#include <string>

#include "core/records/battle_events.h"

namespace zem {

class Game;

// Amount positive for a loss, negative for a gain. Protection halves it and
// the caller's amount then holds the halved value. A combatant left below 0
// ends the battle at once.
// The cause goes with the change to whoever watches the battle.
void changeHp(Game& game, Int& amount, Int who, const PointCause& cause = {});

// Same conventions for spell points; never halved, never ends the battle.
void changeSp(Game& game, Int amount, Int who, const PointCause& cause = {});

// The marker text of a change: "-7" for a loss, "+3" for a gain, "" for none.
std::string changeMarker(Int amount);

}  // namespace zem
