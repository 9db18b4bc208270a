#include "combat/action_menu.h"

#include <string>
#include <string_view>

#include "combat/attack.h"
#include "combat/tactics.h"
#include "console/prompt.h"
#include "console/status.h"
#include "core/game.h"

namespace zem {

namespace {

// Prints the one line of actions the distance and the spell points allow and
// returns the keys that choose them.
std::string_view printActionLine(Game& game) {
    const bool close = game.state.range == 1;
    if (close) {
        menuLine(game, "Melee Attack, Back Off, ;", "1~15");
    } else {
        // The game has always spelt it so on this line.
        menuLine(game, "Missle Attack, Advance, ;", "1~16");
    }
    const bool cast = game.fighter(game.state.turnPlayer).sp > 0;
    if (cast) menuLine(game, "Cast, ;", "1");
    menuLine(game, "Pass, Options", "1~7");
    if (close) return cast ? "M~B~C~P~O" : "M~B~P~O";
    return cast ? "M~A~C~P~O" : "M~A~P~O";
}

std::string chooseAction(Game& game, std::string_view keyList) {
    const Int acting = game.state.turnPlayer;
    if (computerPlays(game.state, acting)) return chooseActionFor(game, acting);
    return prompt(game, keyList);
}

// Each action names itself after the question mark, so that the line reads
// like "Conan? Advance"; the pause after it gives the player time to read it.
void announce(Game& game, std::string_view text) {
    game.screen.print(text);
    game.screen.newLine();
}

void changeName(Game& game) {
    clearMessages(game);
    printPlayerLine(game, game.state.turnPlayer, "- Name Change");
    game.screen.newLine();
    game.screen.print("Name? ");
    game.nameOf(game.state.turnPlayer) = prompt(game, "line!");
}

// True when the player ends the game; every other choice gives the turn back.
bool optionsMenu(Game& game) {
    clearMessages(game);
    printPlayerLine(game, game.state.turnPlayer, "- Options");
    game.screen.newLine();
    menuLine(game, "1 - Change name", "1");
    menuLine(game, "2 - View Stats", "1");
    menuLine(game, "3 - End Game", "1");
    menuLine(game, "4 - Exit", "1");
    game.screen.newLine();
    game.screen.print("Selection: ");
    const std::string choice = prompt(game, "prnt!pauz!1~2~3~4");
    if (choice == "3") return true;
    if (choice == "1") changeName(game);
    if (choice == "2") game.ops.showStatistics(game);
    game.state.redoAction = 1;
    return false;
}

}  // namespace

bool actionMenu(Game& game) {
    GameState& s = game.state;
    printPlayerLine(game, game.state.turnPlayer);
    game.screen.newLine();
    const std::string_view keyList = printActionLine(game);
    game.screen.newLine();
    game.screen.print(game.nameOf(s.turnPlayer));
    game.screen.print("? ");

    const std::string letter = chooseAction(game, keyList);
    if (letter == "P") {
        announce(game, "Pass");
        pause(game, 2);
    } else if (letter == "A") {
        announce(game, "Advance");
        s.range = 1;
        pause(game, 2);
    } else if (letter == "B") {
        announce(game, "Back Off");
        s.range = 2;
        pause(game, 2);
    } else if (letter == "M") {
        announce(game, s.range == 2 ? "Missile Attack" : "Melee Attack ");
        pause(game, 2);
        resolveAttack(game);
    } else if (letter == "C") {
        announce(game, "Cast");
        pause(game, 2);
        game.ops.castSpell(game);
    } else if (letter == "O") {
        announce(game, "Options");
        pause(game, 2);
        return optionsMenu(game);
    }
    return false;
}

}  // namespace zem
