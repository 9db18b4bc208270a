#pragma once
// The hub between battles: save, new game, load, begin, unload, exit.

namespace zem {

class Game;

// Returns when a battle is to begin (playerCount set, both slots filled);
// the exit option ends the program (ProgramExit).
void mainMenu(Game& game);

}  // namespace zem
