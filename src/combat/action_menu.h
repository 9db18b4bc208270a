#pragma once
// The turn's action menu, for a human at the keys and for the computer.

namespace zem {

class Game;

// One action of turnPlayer: a key from a human, the computer's own choice.
// True when the player ended the game from the Options menu.
bool actionMenu(Game& game);

}  // namespace zem
