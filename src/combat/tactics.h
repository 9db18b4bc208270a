#pragma once
// The computer opponent's choices (combatant 2 in a one-player game): the
// action it takes and the spell it casts.

#include <string>

#include "core/records/spell_table.h"
#include "core/records/state.h"

namespace zem {

class Game;

// "M" (attack), "A" (advance) or "C" (cast).
std::string chooseComputerAction(Game& game);

// The same rules for either combatant against the other (self 1 or 2): the
// computer plays them as combatant 2; a test or a benchmark may let them play
// combatant 1 as well.
std::string chooseActionFor(Game& game, Int self);

// A spell the computer knows, or Exit; may give up its spell points.
Spell chooseComputerSpell(Game& game);
// The same rules choosing for either combatant (self 1 or 2).
Spell chooseSpellFor(Game& game, Int self);

}  // namespace zem
