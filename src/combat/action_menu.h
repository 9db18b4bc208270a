#pragma once

namespace zem {

class Game;

// One action of turnPlayer: a key from a human, the computer's own choice.
// True when the player ended the game from the Options menu.
bool actionMenu(Game& game);

}  // namespace zem
