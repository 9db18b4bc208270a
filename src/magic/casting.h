#pragma once
// The casting roll, the saving throw, Backlash, and the rounds of a timed spell.

#include "core/records/battle_events.h"

namespace zem {

class Game;

// A spell's casting roll, as its row asks for it; the watcher is told the outcome.
CastResult castRoll(Game& game, Spell spell);
// noSave: no saving throw; timed: the cost is per round, charged by chooseRounds.
CastResult castRoll(Game& game, bool noSave, Int cost, bool timed);
bool savingThrow(Game& game);  // true: the target saved
void backlashHit(Game& game);
// The rounds (0 to 4) of a timed spell, paid by turnPlayer.
Int chooseRounds(Game& game, Spell spell);
Int chooseRounds(Game& game, Int perRound, Int computerRounds);

}  // namespace zem
