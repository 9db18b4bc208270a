// The main menu, the hub between battles.
#include "menu/main_menu.h"

#include <string>

#include "console/messages.h"
#include "console/prompt.h"
#include "console/status.h"
#include "core/records/game.h"
#include "core/records/numtext.h"
#include "data/character.h"
#include "menu/slots.h"

namespace zem {

namespace {

// Runs the loop between battles: draw the two slots and the options, ask for a key, act on it, and
// go round again until a choice begins a battle or ends the program. The options depend on two
// things: a slot's hit points decide whether it can be saved, and loadedCount decides what keys 4,
// 5 and 6 mean. showOptions, acceptedKeys and act each work this out for themselves, so a changed
// option must be changed in all three.
struct StatusColumns {
    int nameCentre;
    int hp;
    int sp;
};
constexpr StatusColumns kStatus[3] = {{}, {17, 3, 23}, {64, 50, 70}};

void printAt(Game& game, int row, int column, const std::string& text) {
    game.screen.locate(row, column);
    game.screen.printClipped(text);
}

// Rows 29 and 30: each slot's name, hit points and spell points.
void drawSlotRows(Game& game) {
    game.screen.setRegion(1, Screen::kRows);
    for (int s = 1; s <= 2; ++s) {
        const std::string& name = game.nameOf(s);
        const Combatant& c = game.fighter(s);
        printAt(game, kPanelTop, centredColumn(kStatus[s].nameCentre, name.size()), name);
        // The blanks at the end wipe what a longer number left behind, as when 105 gives way to 7.
        printAt(game, kPanelBottom, kStatus[s].hp, "HP -" + numberText(c.hp) + " " + "   ");
        printAt(game, kPanelBottom, kStatus[s].sp, "SP -" + numberText(c.sp) + " " + "   ");
    }
}

// Hit points alone decide, not the name or loadedCount, so a combatant brought to 0 counts as no
// character and cannot be saved.
bool holdsCharacter(Game& game, int who) { return game.fighter(who).hp > 0; }

// A save line: offered when the slot holds a character, otherwise greyed out.
void saveLine(Game& game, int who) {
    const std::string rest = " - Save Player " + std::to_string(who);
    if (holdsCharacter(game, who)) {
        menuLine(game, std::to_string(who) + rest, "1");
        return;
    }
    game.screen.setColour(Screen::kLightGrey);
    game.screen.print(std::to_string(who));
    game.screen.setColour(Screen::kDarkGrey);
    game.screen.print(rest);
    // Set back before the line ends, so that the options after a greyed one are not drawn dark.
    game.screen.setColour(Screen::kLightGrey);
    game.screen.newLine();
}

void showOptions(Game& game) {
    game.screen.setRegion(2, kMessageBottom);
    game.screen.clearRegion();
    game.screen.newLine();
    menuLine(game, "0 - Exit game", "1");
    saveLine(game, 1);
    saveLine(game, 2);
    menuLine(game, "3 - Begin new game", "1");
    switch (game.state.loadedCount) {
        case 0: menuLine(game, "4 - Load Player 1 saved game", "1"); break;
        case 1:
            menuLine(game, "4 - Load Player 2 saved game", "1");
            menuLine(game, "5 - Begin 1P battle", "1");
            menuLine(game, "6 - Unload Player 1", "1");
            break;
        case 2:
            menuLine(game, "4 - Begin 2P battle", "1");
            menuLine(game, "5 - Unload Player 2", "1");
            break;
        default: break;
    }
    game.screen.newLine();
    game.screen.print("Select option: ");
}

std::string acceptedKeys(Game& game) {
    std::string keys = holdsCharacter(game, 1) ? "2~1~3~4~0" : "2~3~4~0";
    // Both lists start with "2~", so dropping two characters takes out key 2. With only slot 1
    // filled and loaded, the result is "1~3~4~0~5~6".
    if (!holdsCharacter(game, 2)) keys.erase(0, 2);
    if (game.state.loadedCount == 1) keys += "~5~6";
    if (game.state.loadedCount == 2) keys += "~5";
    return keys;
}

void unload(Game& game, int who) {
    game.nameOf(who).clear();
    game.fighter(who).hp = 0;
    game.fighter(who).sp = 0;
    // Slots are unloaded from the last one down: act passes 2 only at a count of 2, leaving 1, and
    // 1 only at a count of 1, leaving 0.
    game.state.loadedCount = static_cast<Int>(who - 1);
}

void beginNewGame(Game& game) {
    // Rows 2 to 28 again: a Tab at the menu's question has left the battle's
    // message area scrolling.
    game.screen.setRegion(2, kMessageBottom);
    game.screen.clearRegion();
    game.screen.newLine();
    printLine(game, "Players?");
    printLine(game, "(1-2)");
    game.screen.locate(3, 10);
    game.state.playerCount = static_cast<Int>(numberValue(prompt(game, "prnt!pauz!1~2")));
    createCharacter(game, 1);
    if (game.state.playerCount == 1) {
        buildComputerOpponent(game);
    } else {
        createCharacter(game, 2);
    }
}

enum class Next { Stay, Battle };

Next act(Game& game, const std::string& key) {
    GameState& s = game.state;
    if (key == "0") throw ProgramExit{0};
    if (key == "3") {
        beginNewGame(game);
        return Next::Battle;
    }
    if (key == "1" || key == "2") {
        // saveDialog is handed only the game, so the slot to save travels in turnPlayer.
        s.turnPlayer = static_cast<Int>(key == "1" ? 1 : 2);
        saveDialog(game);
        return Next::Stay;
    }
    // Must stand before the plain test for key 4, which would otherwise open the load dialog with
    // both slots already loaded.
    if (key == "4" && s.loadedCount == 2) {
        s.playerCount = 2;
        return Next::Battle;
    }
    if (key == "4") {
        loadDialog(game);
        return Next::Stay;
    }
    if (key == "5" && s.loadedCount == 2) {
        unload(game, 2);
        return Next::Stay;
    }
    if (key == "5" && s.loadedCount == 1) {
        s.playerCount = 1;
        buildComputerOpponent(game);
        return Next::Battle;
    }
    if (key == "6" && s.loadedCount == 1) unload(game, 1);
    return Next::Stay;
}

}  // namespace

void mainMenu(Game& game) {
    for (;;) {
        // Drawn again on each round, since the last choice may have loaded or unloaded a slot.
        drawSlotRows(game);
        showOptions(game);
        game.state.atMainMenu = true;
        const std::string key = prompt(game, "prnt!pauz!" + acceptedKeys(game));
        // Lowered before act, so that the dialogs and character creation it starts do not run with
        // the flag set.
        game.state.atMainMenu = false;
        if (act(game, key) == Next::Battle) break;
    }
    game.screen.setRegion(kMessageTop, kMessageBottom);
}

}  // namespace zem
