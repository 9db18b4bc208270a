// The turn action menu: the action line, the choice of one action and the
// Options submenu.
#include "combat/action_menu.h"

#include <string>
#include <string_view>

#include "combat/attack.h"
#include "combat/tactics.h"
#include "console/messages.h"
#include "console/prompt.h"
#include "console/statistics.h"
#include "console/status.h"
#include "core/records/game.h"
#include "magic/cast_spell.h"

namespace zem {

namespace {

// The actions the distance and the spell points allow, on one line with
// their first letters lit, and the keys that choose them.
std::string printActionLine(Game& game) {
    std::string keyList;
    if (game.state.range == 1) {
        menuLine(game, "Melee Attack, Back Off, ;", "1~15");
        keyList = "M~B~";
    } else {
        // The game has always spelt it "Missle" on this line.
        menuLine(game, "Missle Attack, Advance, ;", "1~16");
        keyList = "M~A~";
    }
    if (game.fighter(game.state.turnPlayer).sp > 0) {
        menuLine(game, "Cast, ;", "1");
        keyList += "C~";
    }
    menuLine(game, "Pass, Options", "1~7");
    keyList += "P~O";
    return keyList;
}

// The action a letter chooses at the distance the fighters stand at.
Action actionOf(std::string_view letter, Int range) {
    switch (letter.size() == 1 ? letter[0] : '\0') {
        case 'M': return range == 2 ? Action::MissileAttack : Action::MeleeAttack;
        case 'A': return Action::Advance;
        case 'B': return Action::BackOff;
        case 'C': return Action::Cast;
        case 'P': return Action::Pass;
        case 'O': return Action::Options;
        default: return Action::None;
    }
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
    if (choice == "2") showStatistics(game);
    game.state.redoAction = 1;
    return false;
}

}  // namespace

bool actionMenu(Game& game) {
    GameState& s = game.state;
    printPlayerLine(game, game.state.turnPlayer);
    game.screen.newLine();
    const std::string keyList = printActionLine(game);
    game.screen.newLine();
    game.screen.print(game.nameOf(s.turnPlayer));
    game.screen.print("? ");

    // Every action answers to one letter; anything else does nothing.
    const std::string letter = chooseAction(game, keyList);
    game.events().actionChosen(s.turnPlayer, actionOf(letter, s.range));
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
            castSpell(game);
            break;
        case 'O':
            announce(game, "Options");
            pause(game, 2);
            return optionsMenu(game);
        default: break;
    }
    return false;
}

}  // namespace zem
