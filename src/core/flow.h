#pragma once
// The main program: start-up, then the main menu and one battle after another
// until a player leaves from the main menu.

namespace zem {

class Game;

// Runs the program until it ends on purpose; returns its exit status.
// A FatalError passes through to the caller, which owns the terminal.
int runGame(Game& game);

// The pieces of the main program, each in the order the game plays them.
void startUp(Game& game);
void setUpBattle(Game& game);
void equipWeapons(Game& game);
void playBattle(Game& game);  // returns when the battle is over
// Ends a battle without a winner, as End Game from the Options menu does: the
// acting fighter's 30 upkeeps, both fighters' points and values restored.
void abandonBattle(Game& game);

}  // namespace zem
