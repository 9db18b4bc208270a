#include "console/status.h"

#include <algorithm>
#include <charconv>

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
};

constexpr PanelColumns kPanel[3] = {{}, {17, 3, 23, 7, 27}, {64, 50, 70, 54, 74}};
constexpr int kMarkerRow = 29;
constexpr int kValueRow = 30;
constexpr std::string_view kHiddenValue = "      ";
constexpr std::string_view kMarkerBlank = "    ";

bool showsHp(Int shown) { return shown == 1 || shown == 3; }
bool showsSp(Int shown) { return shown == 2 || shown == 3; }

void printAt(Game& game, int row, int column, std::string_view text) {
    game.screen.locate(row, column);
    game.screen.printClipped(text);
}

void eraseMarkers(Game& game, Int statusCode) {
    const bool all = statusCode == status::kEraseAll;
    if (all || statusCode == status::kEraseHp1) printAt(game, kMarkerRow, kPanel[1].hpMarker, kMarkerBlank);
    if (all || statusCode == status::kEraseHp2) printAt(game, kMarkerRow, kPanel[2].hpMarker, kMarkerBlank);
    if (all || statusCode == status::kEraseSp1) printAt(game, kMarkerRow, kPanel[1].spMarker, kMarkerBlank);
    if (all || statusCode == status::kEraseSp2) printAt(game, kMarkerRow, kPanel[2].spMarker, kMarkerBlank);
}

// Numbers are written into a small buffer of their own: the panel shows
// four of them at every redraw and nothing here needs a string.
class NumberBuffer {
public:
    // " 25/30 " or "-3/30 ".
    static NumberBuffer points(Int value, Int maximum) {
        NumberBuffer b;
        b.addNumber(value);
        b.add('/');
        b.addDigits(maximum);
        b.add(' ');
        return b;
    }
    // " 25 " or "-3 ".
    static NumberBuffer number(long long value) {
        NumberBuffer b;
        b.addNumber(value);
        b.add(' ');
        return b;
    }
    std::string_view view() const { return {text_, length_}; }

private:
    void add(char ch) { text_[length_++] = ch; }
    void addDigits(long long value) {
        length_ = static_cast<std::size_t>(std::to_chars(text_ + length_, text_ + kDigitRoom, value).ptr - text_);
    }
    void addNumber(long long value) {
        if (value >= 0) add(' ');
        addDigits(value);
    }
    // Two numbers of up to 20 characters each and three more characters.
    static constexpr std::size_t kDigitRoom = 44;
    char text_[kDigitRoom + 4] = {};
    std::size_t length_ = 0;
};

}  // namespace

int centredColumn(int centre, std::size_t length) {
    const long long column = roundHalfEven(centre - static_cast<double>(length) / 2.0);
    return static_cast<int>(std::clamp<long long>(column, 1, 80));
}

std::string pointsText(Int value, Int maximum) { return std::string(NumberBuffer::points(value, maximum).view()); }

void drawStatus(Game& game, Int statusCode) {
    Screen& screen = game.screen;
    screen.setRegion(kPanelTop, kPanelBottom);
    if (statusCode == status::kFull) screen.clearRegion();
    for (int who = 1; who <= 2; ++who) {
        const std::string& name = game.nameOf(who);
        printAt(game, kMarkerRow, centredColumn(kPanel[who].nameCentre, name.size()), name);
        printAt(game, kValueRow, kPanel[who].hpMarker, "HP -");
        printAt(game, kValueRow, kPanel[who].spMarker, "SP -");
    }
    eraseMarkers(game, statusCode);
    for (int who = 1; who <= 2; ++who) {
        const Combatant& c = game.fighter(who);
        printAt(game, kValueRow, kPanel[who].hpValue,
                showsHp(c.statusShown) ? NumberBuffer::points(c.hp, c.maxHp).view() : kHiddenValue);
        printAt(game, kValueRow, kPanel[who].spValue,
                showsSp(c.statusShown) ? NumberBuffer::points(c.sp, c.maxSp).view() : kHiddenValue);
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

void printNumber(Game& game, long long value) { game.screen.print(NumberBuffer::number(value).view()); }

void printLine(Game& game, const std::string& text) {
    game.screen.print(text);
    game.screen.newLine();
}

}  // namespace zem
