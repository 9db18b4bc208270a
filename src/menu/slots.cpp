// The save and load dialogs of the three saved-game slots.
#include "menu/slots.h"

#include <string>
#include <system_error>

#include "console/messages.h"
#include "console/prompt.h"
#include "console/status.h"
#include "core/records/game.h"
#include "core/records/numtext.h"
#include "menu/slot_file.h"

namespace zem {

namespace {

void listSlots(Game& game, SlotLineForm form) {
    for (int k = 1; k <= kSlotCount; ++k) {
        menuLine(game, slotLine(k, readSlot(game.state, slotPath(game, k)), form), "1");
    }
}

// "4 - Exit", an empty line and the question; the slot number chosen, or 4.
int askSlot(Game& game, const std::string& question) {
    menuLine(game, "4 - Exit", "1");
    game.screen.newLine();
    game.screen.print(question);
    return static_cast<int>(numberValue(prompt(game, "prnt!pauz!1~2~3~4")));
}

bool savable(Game& game, int who) {
    return (who == 1 || who == 2) && trimBlanks(game.nameOf(who)) != "Computer" && game.fighter(who).hp > 0;
}

// The old slot file is untouched; the player is told why and goes on. The
// system's reason is cut to the message area's width.
void tellWhyNotSaved(Game& game, const std::string& fileName, const std::error_code& error) {
    const std::string heading = "Could not save into " + fileName + ": ";
    printLine(game, heading + error.message().substr(0, Screen::kColumns - heading.size()));
    printLine(game, "The slot is as it was.");
}

}  // namespace

void saveDialog(Game& game) { saveDialog(game, systemStorage()); }

void saveDialog(Game& game, const SlotStorage& storage) {
    const int who = game.state.turnPlayer;
    if (!savable(game, who)) return;
    clearMessages(game);
    printPlayerLine(game, static_cast<Int>(who), "- Save");
    game.screen.newLine();
    listSlots(game, SlotLineForm::Save);
    const int k = askSlot(game, "Save? ");
    if (k < 1 || k > kSlotCount) return;
    const auto path = slotPath(game, k);
    if (const std::error_code error = writeSlotFile(path, slotFileText(recordOf(game, who)), storage)) {
        tellWhyNotSaved(game, path.filename().string(), error);
    } else {
        game.screen.locate(k + 2, 1);
        menuLine(game, slotLine(k, readSlot(game.state, path), SlotLineForm::Save), "1");
    }
    pause(game, 4);
}

void loadDialog(Game& game) {
    GameState& s = game.state;
    const int who = s.loadedCount + 1;
    if (who < 1 || who > 2) return;
    // A Tab at the menu's question leaves the battle's message area scrolling;
    // the dialog belongs under the title row all the same.
    game.screen.setRegion(2, kMessageBottom);
    game.screen.clearRegion();
    game.screen.print("Load" + numberText(who) + "P saved game");
    game.screen.newLine();
    game.screen.newLine();
    listSlots(game, SlotLineForm::Load);
    const int k = askSlot(game, "Load? ");
    if (k < 1 || k > kSlotCount) return;
    const SlotReading reading = readSlot(s, slotPath(game, k));
    if (reading.state != SlotState::Holding) return;
    putIntoCombatant(game, who, reading.record);
    s.loadedCount = static_cast<Int>(who);
}

}  // namespace zem
