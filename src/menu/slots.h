#pragma once
// The three saved-game slots "zem.sv1" to "zem.sv3" in the game's folder.

namespace zem {

class Game;

// Saves combatant turnPlayer into a slot the player chooses.
void saveDialog(Game& game);

// Loads a slot the player chooses into combatant loadedCount + 1.
void loadDialog(Game& game);

}  // namespace zem
