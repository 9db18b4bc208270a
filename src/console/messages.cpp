// The message area: a fresh screen, the pause, and the lines printed there.
#include "console/messages.h"

#include "console/status.h"
#include "core/records/game.h"
#include "core/records/numtext.h"

namespace zem {

void clearMessages(Game& game) {
    game.screen.setRegion(kMessageTop, kMessageBottom);
    game.screen.clearRegion();
    drawStatus(game, status::kEraseAll);
    game.screen.locate(kMessageTop, 1);
}

void pause(Game& game, int thirds) {
    // Rounded up to the next microsecond, so a pause is never short.
    const Micros length{(static_cast<long long>(thirds) * 1'000'000 + 2) / 3};
    const Micros deadline = game.clock.now() + length;
    game.display.present(game.screen);
    game.clock.waitUntil(deadline);
}

// A number is only written out for a screen someone watches.
void printNumber(Game& game, long long value) {
    if (!game.screen.watched()) return;
    game.screen.print(NumberText(value).view());
    game.screen.print(" ");
}

void printLine(Game& game, std::string_view text) {
    game.screen.print(text);
    game.screen.newLine();
}

void printPlayerLine(Game& game, Int who, std::string_view rest) {
    game.screen.print("Player");
    printNumber(game, who);
    printLine(game, rest);
}

void printRollTarget(Screen& screen, std::string_view name, std::string_view what, long long value) {
    if (!screen.watched()) return;
    screen.print(name);
    screen.print(what);
    screen.print(NumberText(value).view());
    screen.print(" -");
}

}  // namespace zem
