#pragma once
// New characters: the creation dialogue of a player, and the computer
// opponent, grown from a random class around player 1's level.

#include "core/records/state.h"

namespace zem {

class Game;

// Asks for the name, class, melee weapon and missile weapon of combatant
// `slot` (1 or 2) and rolls its starting values.
void createCharacter(Game& game, int slot);

// Fills combatant 2 with a fresh computer opponent named "Computer".
void buildComputerOpponent(Game& game);

// The same opponent, every draw made, but its spell text left as it was: for
// one who draws opponents until one suits and learns only that one's spells
// (learnOpponentSpells), which draw nothing.
void drawComputerOpponent(Game& game);
void learnOpponentSpells(Game& game);

// drawComputerOpponent in its two steps: everything up to the level, then
// the hit and spell points of every level. One who throws an opponent away
// once its class and level are known passes the draws of its growth
// (passOpponentGrowth: two a level) instead of growing it.
void drawOpponentUpToLevel(Game& game);
void growOpponent(Game& game);
void passOpponentGrowth(Game& game);

}  // namespace zem
