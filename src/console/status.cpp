#include "console/status.h"

#include <algorithm>
#include <string_view>

#include "core/game.h"
#include "core/numtext.h"

namespace zem {

namespace {

struct PanelColumns {
    int nameCentre;
    int hpMarker;
    int spMarker;
    int hpValue;
    int spValue;
    int hpRoom;  // cells up to the next item of row 30, or the end of the row
    int spRoom;
};

constexpr PanelColumns kPanel[3] = {{}, {17, 3, 23, 7, 27, 16, 23}, {64, 50, 70, 54, 74, 16, 7}};
constexpr int kMarkerRow = 29;
constexpr int kValueRow = 30;
const std::string kHiddenValue = "      ";
const std::string kMarkerBlank = "    ";

bool showsHp(Int shown) { return shown == 1 || shown == 3; }
bool showsSp(Int shown) { return shown == 2 || shown == 3; }

void printAt(Game& game, int row, int column, const std::string& text) {
    game.screen.locate(row, column);
    game.screen.printClipped(text);
}

// A value in the room it has: a value that does not fit loses its trailing
// blank first and then its maximum, never a digit, since a cut figure reads
// as another number (" 120/15" for 120 of 150). Blanks fill the rest of the
// room, so nothing of a longer value drawn before stays beside it.
void printValue(Game& game, int column, int room, Int value, Int maximum) {
    static constexpr std::string_view kBlankRoom = "                       ";  // the widest room
    const auto size = static_cast<std::size_t>(room);
    std::string text = pointsText(value, maximum);  // short enough to need no allocation
    if (text.size() > size) text.pop_back();
    if (text.size() > size) text = numberText(value);
    printAt(game, kValueRow, column, text);
    if (text.size() < size) game.screen.printClipped(kBlankRoom.substr(0, size - text.size()));
}

void printName(Game& game, int who) {
    const std::string& name = game.nameOf(who);
    printAt(game, kMarkerRow, centredColumn(kPanel[who].nameCentre, name.size()), name);
}

// Erases the change markers the code names; tells whether it erased any.
bool eraseMarkers(Game& game, Int statusCode) {
    const bool all = statusCode == status::kEraseAll;
    const struct {
        Int code;
        int column;
    } markers[] = {{status::kEraseHp1, kPanel[1].hpMarker},
                   {status::kEraseHp2, kPanel[2].hpMarker},
                   {status::kEraseSp1, kPanel[1].spMarker},
                   {status::kEraseSp2, kPanel[2].spMarker}};
    bool erased = false;
    for (const auto& marker : markers) {
        if (!all && statusCode != marker.code) continue;
        printAt(game, kMarkerRow, marker.column, kMarkerBlank);
        erased = true;
    }
    return erased;
}

}  // namespace

int centredColumn(int centre, std::size_t length) {
    const long long column = roundHalfEven(centre - static_cast<double>(length) / 2.0);
    return static_cast<int>(std::clamp<long long>(column, 1, 80));
}

std::string pointsText(Int value, Int maximum) {
    return numberText(value) + "/" + std::to_string(maximum) + " ";
}

void drawStatus(Game& game, Int statusCode) {
    Screen& screen = game.screen;
    screen.setRegion(kPanelTop, kPanelBottom);
    if (statusCode == status::kFull) screen.clearRegion();
    for (int who = 1; who <= 2; ++who) {
        printName(game, who);
        printAt(game, kValueRow, kPanel[who].hpMarker, "HP -");
        printAt(game, kValueRow, kPanel[who].spMarker, "SP -");
    }
    // Long names reach under the markers; once these are erased the names are
    // written again, so that every turn start shows them whole.
    if (eraseMarkers(game, statusCode)) {
        for (int who = 1; who <= 2; ++who) printName(game, who);
    }
    for (int who = 1; who <= 2; ++who) {
        const Combatant& c = game.fighter(who);
        const PanelColumns& at = kPanel[who];
        if (showsHp(c.statusShown)) {
            printValue(game, at.hpValue, at.hpRoom, c.hp, c.maxHp);
        } else {
            printAt(game, kValueRow, at.hpValue, kHiddenValue);
        }
        if (showsSp(c.statusShown)) {
            printValue(game, at.spValue, at.spRoom, c.sp, c.maxSp);
        } else {
            printAt(game, kValueRow, at.spValue, kHiddenValue);
        }
    }
    screen.setRegion(kMessageTop, kMessageBottom);
}

void clearMessages(Game& game) {
    game.screen.setRegion(kMessageTop, kMessageBottom);
    game.screen.clearRegion();
    drawStatus(game, status::kEraseAll);
    game.screen.locate(1, 1);
}

void pause(Game& game, int thirds) {
    // Rounded up to the next microsecond, so a pause is never short.
    const Micros length{(static_cast<long long>(thirds) * 1'000'000 + 2) / 3};
    const Micros deadline = game.clock.now() + length;
    game.display.present(game.screen);
    game.clock.waitUntil(deadline);
}

void printNumber(Game& game, long long value) { game.screen.print(numberText(value) + " "); }

void printLine(Game& game, const std::string& text) {
    game.screen.print(text);
    game.screen.newLine();
}

}  // namespace zem
