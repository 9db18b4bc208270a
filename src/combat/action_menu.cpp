#include "combat/action_menu.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "combat/attack.h"
#include "combat/tactics.h"
#include "console/line_writer.h"
#include "console/prompt.h"
#include "console/status.h"
#include "core/records/game.h"

namespace zem {

namespace {

// One line of actions, each lit and chosen by its first letter, made up
// before the game runs: four lines, one for each distance with and without
// spell points, each printed in one stroke.
struct ActionLine {
    std::array<Screen::Cell, 48> cells{};
    std::size_t length = 0;
    std::array<char, 10> keyChars{};
    std::size_t keyLength = 0;

    constexpr void add(std::string_view action) {
        if (length > 0) append(", ", Screen::kLightGrey);
        if (keyLength > 0) keyChars[keyLength++] = '~';
        keyChars[keyLength++] = action[0];
        append(action.substr(0, 1), Screen::kWhite);
        append(action.substr(1), Screen::kLightGrey);
    }
    constexpr void append(std::string_view part, int colour) {
        for (char ch : part) cells[length++] = {ch, static_cast<std::uint8_t>(colour)};
    }
    constexpr std::string_view keys() const { return {keyChars.data(), keyLength}; }
};

constexpr ActionLine actionLine(bool close, bool cast) {
    ActionLine line;
    // The game has always spelt it "Missle" on this line.
    line.add(close ? "Melee Attack" : "Missle Attack");
    line.add(close ? "Back Off" : "Advance");
    if (cast) line.add("Cast");
    line.add("Pass");
    line.add("Options");
    return line;
}

constexpr std::array<ActionLine, 4> kActionLines = {actionLine(false, false), actionLine(false, true),
                                                    actionLine(true, false), actionLine(true, true)};

// Prints the one line of actions the distance and the spell points allow and
// returns the keys that choose them. The line leaves the colour light grey,
// as every menu line does.
std::string_view printActionLine(Game& game) {
    const bool close = game.state.range == 1;
    const bool cast = game.fighter(game.state.turnPlayer).sp > 0;
    const ActionLine& line = kActionLines[(close ? 2 : 0) + (cast ? 1 : 0)];
    game.screen.printCells(line.cells.data(), line.length);
    game.screen.setColour(Screen::kLightGrey);
    game.screen.newLine();
    return line.keys();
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
    LineWriter(game.screen).add(game.nameOf(s.turnPlayer)).add("? ").print();

    // Every action answers to one letter; anything else does nothing.
    const std::string letter = chooseAction(game, keyList);
    if (game.ops.actionChosen) game.ops.actionChosen(game, letter);
    switch (letter.size() == 1 ? letter[0] : '\0') {
        case 'P':
            announce(game, "Pass");
            pause(game, 2);
            break;
        case 'A':
            announce(game, "Advance");
            s.range = 1;
            pause(game, 2);
            break;
        case 'B':
            announce(game, "Back Off");
            s.range = 2;
            pause(game, 2);
            break;
        case 'M':
            announce(game, s.range == 2 ? "Missile Attack" : "Melee Attack ");
            pause(game, 2);
            resolveAttack(game);
            break;
        case 'C':
            announce(game, "Cast");
            pause(game, 2);
            game.ops.castSpell(game);
            break;
        case 'O':
            announce(game, "Options");
            pause(game, 2);
            return optionsMenu(game);
        default:
            break;
    }
    return false;
}

}  // namespace zem
