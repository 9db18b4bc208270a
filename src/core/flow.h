#pragma once
// The main program: start-up, then the main menu and one battle after another
// until a player leaves from the main menu.

namespace zem {

class Game;

// The steps the main program and its battle loop take from the rest of the
// game, each the game's own. A test may derive from it to watch the order of
// the loop's steps, or to stand in for one of them.
class ProgramSteps {
public:
    virtual ~ProgramSteps() = default;
    virtual void loadGameData(Game& game);
    virtual void showTitle(Game& game);  // faded in, or at once where the game says so
    virtual void mainMenu(Game& game);
    virtual void showStatistics(Game& game);
    virtual void rollInitiative(Game& game);
    virtual void applyEffects(Game& game);
    virtual void effectUpkeep(Game& game);
    virtual bool actionMenu(Game& game);  // true: the player ended the game
    virtual void endBattle(Game& game);
};

// Runs the program until it ends on purpose; returns its exit status.
// A FatalError passes through to the caller, which owns the terminal.
int runGame(Game& game);
int runGame(Game& game, ProgramSteps& steps);

// The pieces of the main program, each in the order the game plays them.
// Without steps, each takes the game's own.
void startUp(Game& game);
void startUp(Game& game, ProgramSteps& steps);
void setUpBattle(Game& game);
void setUpBattle(Game& game, ProgramSteps& steps);
void equipWeapons(Game& game);
void playBattle(Game& game);  // returns when the battle is over
void playBattle(Game& game, ProgramSteps& steps);
// Ends a battle without a winner, as End Game from the Options menu does: the
// acting fighter's 30 upkeeps, both fighters' points and values restored.
void abandonBattle(Game& game);

}  // namespace zem
