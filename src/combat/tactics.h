#pragma once
// The computer opponent's choices (combatant 2 in a one-player game).

#include <string>

namespace zem {

class Game;

// "M" (attack), "A" (advance) or "C" (cast).
std::string chooseComputerAction(Game& game);

// A spell name the computer knows, or "Exit"; may give up its spell points.
std::string chooseComputerSpell(Game& game);

}  // namespace zem
