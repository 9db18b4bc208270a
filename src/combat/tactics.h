#pragma once
// The computer opponent's choices (combatant 2 in a one-player game).

#include <string>
#include <string_view>

#include "core/state.h"

namespace zem {

class Game;

// "M" (attack), "A" (advance) or "C" (cast).
std::string chooseComputerAction(Game& game);

// The same rules for either combatant against the other (self 1 or 2): the
// computer plays them as combatant 2; a test or a benchmark may let them play
// combatant 1 as well.
std::string chooseActionFor(Game& game, Int self);

// A spell name the computer knows, or "Exit"; may give up its spell points.
std::string chooseComputerSpell(Game& game);
// The same rules choosing for either combatant (self 1 or 2).
std::string chooseSpellFor(Game& game, Int self);

// A choice with whether the chooser knows the spell chosen (its name occurs
// in the chooser's spell text, read as the choice read it): so it need not be
// looked up again. "Exit" is no spell and is not known.
struct SpellChosen {
    std::string_view name;
    bool known = false;
};
SpellChosen chooseKnownSpellFor(Game& game, Int self);

}  // namespace zem
