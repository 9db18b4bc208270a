#pragma once
// The computer opponent's choices (combatant 2 in a one-player game): the
// action it takes and the spell it casts.

#include <string>
#include <string_view>

#include "core/records/state.h"

namespace zem {

class Game;

// "M" (attack), "A" (advance) or "C" (cast).
std::string chooseComputerAction(Game& game);

// The same rules for either combatant against the other (self 1 or 2): the
// computer plays them as combatant 2; a test or a benchmark may let them play
// combatant 1 as well.
std::string chooseActionFor(Game& game, Int self);

// A spell name the computer knows, or "Exit" (a catalogue name, which lasts
// as long as the game); may give up its spell points.
std::string_view chooseComputerSpell(Game& game);
// The same rules choosing for either combatant (self 1 or 2).
std::string_view chooseSpellFor(Game& game, Int self);

}  // namespace zem
