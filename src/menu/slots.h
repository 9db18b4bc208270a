#pragma once
// The three saved-game slots "zem.sv1" to "zem.sv3" in the game's folder.

namespace zem {

class Game;
struct FileStorage;
using SlotStorage = FileStorage;

// Saves combatant turnPlayer into a slot the player chooses.
void saveDialog(Game& game);
// The same, writing through the given storage (a test makes it fail).
void saveDialog(Game& game, const SlotStorage& storage);

// Loads a slot the player chooses into combatant loadedCount + 1. An empty
// or damaged slot loads nothing.
void loadDialog(Game& game);

}  // namespace zem
