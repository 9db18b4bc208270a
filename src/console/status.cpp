#include "console/status.h"

#include <algorithm>
#include <charconv>
#include <string_view>

#include "core/game.h"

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
constexpr std::string_view kHiddenValue = "      ";
constexpr std::string_view kMarkerBlank = "    ";

bool showsHp(Int shown) { return shown == 1 || shown == 3; }
bool showsSp(Int shown) { return shown == 2 || shown == 3; }

void printAt(Game& game, int row, int column, std::string_view text) { game.screen.writeAt(row, column, text); }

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
    // Two numbers of up to 20 characters each and three more characters;
    // only the first length_ characters are ever read.
    static constexpr std::size_t kDigitRoom = 44;
    char text_[kDigitRoom + 4];
    std::size_t length_ = 0;
};

// A value in the room it has: a value that does not fit loses its trailing
// blank first and then its maximum, never a digit, since a cut figure reads
// as another number (" 120/15" for 120 of 150). Blanks fill the rest of the
// room, so nothing of a longer value drawn before stays beside it.
void printValue(Game& game, int column, int room, Int value, Int maximum) {
    static constexpr std::string_view kBlankRoom = "                       ";  // the widest room
    const auto size = static_cast<std::size_t>(room);
    const NumberBuffer points = NumberBuffer::points(value, maximum);
    std::string_view text = points.view();
    if (text.size() > size) text.remove_suffix(1);
    // Without its maximum the value is where its slash was.
    if (text.size() > size) text = text.substr(0, text.find('/'));
    printAt(game, kValueRow, column, text);
    if (text.size() < size) {
        printAt(game, kValueRow, column + static_cast<int>(text.size()), kBlankRoom.substr(0, size - text.size()));
    }
}

void printName(Game& game, int who) {
    const std::string& name = game.nameOf(who);
    printAt(game, kMarkerRow, centredColumn(kPanel[who].nameCentre, name.size()), name);
}

// Erases the change markers the code names.
void eraseMarkers(Game& game, Int statusCode) {
    const bool all = statusCode == status::kEraseAll;
    const struct {
        Int code;
        int column;
    } markers[] = {{status::kEraseHp1, kPanel[1].hpMarker},
                   {status::kEraseHp2, kPanel[2].hpMarker},
                   {status::kEraseSp1, kPanel[1].spMarker},
                   {status::kEraseSp2, kPanel[2].spMarker}};
    for (const auto& marker : markers) {
        if (all || statusCode == marker.code) printAt(game, kMarkerRow, marker.column, kMarkerBlank);
    }
}

}  // namespace

int centredColumn(int centre, std::size_t length) {
    // centre - length / 2, a half going to the even neighbour, in whole numbers.
    const long long halfUp = (static_cast<long long>(std::min<std::size_t>(length, 1'000'000)) + 1) / 2;
    long long column = centre - halfUp;
    if (length % 2 == 1 && column % 2 != 0) ++column;
    return static_cast<int>(std::clamp<long long>(column, 1, 80));
}

std::string pointsText(Int value, Int maximum) { return std::string(NumberBuffer::points(value, maximum).view()); }

namespace {

std::array<Int, 5> panelValues(const Combatant& c) { return {c.hp, c.maxHp, c.sp, c.maxSp, c.statusShown}; }

bool panelUnchanged(Game& game, Int statusCode) {
    const StatusPanelMemo& memo = game.state.statusPanel;
    const Screen& screen = game.screen;
    if (memo.screen != &screen || memo.code != statusCode || memo.colour != screen.colour()) return false;
    if (memo.markerRowStamp != screen.rowStamp(kMarkerRow) || memo.valueRowStamp != screen.rowStamp(kValueRow)) {
        return false;
    }
    for (int who = 1; who <= 2; ++who) {
        const auto w = static_cast<std::size_t>(who);
        if (memo.values[w] != panelValues(game.fighter(who)) || memo.names[w] != game.nameOf(who)) return false;
    }
    return true;
}

void rememberPanel(Game& game, Int statusCode) {
    StatusPanelMemo& memo = game.state.statusPanel;
    const Screen& screen = game.screen;
    memo.screen = &screen;
    memo.code = statusCode;
    memo.colour = screen.colour();
    for (int who = 1; who <= 2; ++who) {
        const auto w = static_cast<std::size_t>(who);
        memo.values[w] = panelValues(game.fighter(who));
        memo.names[w] = game.nameOf(who);
    }
    memo.markerRowStamp = screen.rowStamp(kMarkerRow);
    memo.valueRowStamp = screen.rowStamp(kValueRow);
}

}  // namespace

void drawStatus(Game& game, Int statusCode) {
    Screen& screen = game.screen;
    if (panelUnchanged(game, statusCode)) {
        screen.setRegion(kMessageTop, kMessageBottom);
        return;
    }
    screen.setRegion(kPanelTop, kPanelBottom);
    if (statusCode == status::kFull) screen.clearRegion();
    for (int who = 1; who <= 2; ++who) {
        printAt(game, kValueRow, kPanel[who].hpMarker, "HP -");
        printAt(game, kValueRow, kPanel[who].spMarker, "SP -");
    }
    eraseMarkers(game, statusCode);
    // Long names reach under the markers; written after the erasing, they
    // show whole at every turn start.
    for (int who = 1; who <= 2; ++who) printName(game, who);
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
    rememberPanel(game, statusCode);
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

void printLine(Game& game, std::string_view text) {
    game.screen.print(text);
    game.screen.newLine();
}

void printPlayerLine(Game& game, Int who, std::string_view rest) {
    game.screen.print("Player");
    printNumber(game, who);
    printLine(game, rest);
}

}  // namespace zem
