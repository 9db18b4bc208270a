// The status panel: rows 29 and 30 show both combatants' names, hit points
// and spell points as their records hold them, drawn anew whenever asked.
#include "console/status.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstddef>
#include <string_view>

#include "core/game.h"
#include "core/numtext.h"

namespace zem {

namespace {

constexpr int kNameRow = 29;
constexpr int kValueRow = 30;
constexpr std::string_view kHiddenValue = "      ";
constexpr std::string_view kMarkerBlank = "    ";
// Enough blanks for the widest room of a value.
constexpr std::string_view kBlanks = "                       ";

// Where a combatant's items stand: 1 on the left, 2 on the right.
struct PanelColumns {
    int nameCentre;
    int hpMarker;  // also the column of "HP -"
    int spMarker;  // also the column of "SP -"
    int hpValue;
    int spValue;
    std::size_t hpRoom;  // cells up to the next item of row 30, or the end of the row
    std::size_t spRoom;
};

constexpr PanelColumns kPanel[3] = {{}, {17, 3, 23, 7, 27, 16, 23}, {64, 50, 70, 54, 74, 16, 7}};
static_assert(kBlanks.size() >= 23);

bool showsHp(Int shown) { return shown == 1 || shown == 3; }
bool showsSp(Int shown) { return shown == 2 || shown == 3; }

// The marker places a redraw code erases (a full redraw clears the rows instead).
struct ErasedMarkers {
    bool hp1 = false;
    bool hp2 = false;
    bool sp1 = false;
    bool sp2 = false;
};

ErasedMarkers markersErasedBy(Int statusCode) {
    switch (statusCode) {
        case status::kEraseHp1: return {true, false, false, false};
        case status::kEraseHp2: return {false, true, false, false};
        case status::kEraseSp1: return {false, false, true, false};
        case status::kEraseSp2: return {false, false, false, true};
        case status::kEraseAll: return {true, true, true, true};
        default: return {};
    }
}

void eraseMarkers(Screen& screen, Int statusCode) {
    const ErasedMarkers erased = markersErasedBy(statusCode);
    if (erased.hp1) screen.writeAt(kNameRow, kPanel[1].hpMarker, kMarkerBlank);
    if (erased.hp2) screen.writeAt(kNameRow, kPanel[2].hpMarker, kMarkerBlank);
    if (erased.sp1) screen.writeAt(kNameRow, kPanel[1].spMarker, kMarkerBlank);
    if (erased.sp2) screen.writeAt(kNameRow, kPanel[2].spMarker, kMarkerBlank);
}

// A value and its maximum as the panel shows them, " 25/30 " or "-3/30 ",
// written into room of their own: the panel is drawn at nearly every step
// of a battle, and its figures need no string.
class PointsText {
public:
    PointsText(Int value, Int maximum) {
        if (value >= 0) add(' ');
        addFigure(value);
        valueEnd_ = length_;
        add('/');
        addFigure(maximum);
        add(' ');
    }
    std::string_view whole() const { return {chars_.data(), length_}; }
    // The value alone, with its leading blank when not negative.
    std::string_view value() const { return {chars_.data(), valueEnd_}; }

private:
    void add(char ch) { chars_[length_++] = ch; }
    void addFigure(Int figure) {
        length_ = static_cast<std::size_t>(std::to_chars(chars_.data() + length_, chars_.data() + chars_.size(), figure).ptr -
                                           chars_.data());
    }
    std::array<char, 16> chars_{};  // " -32768/-32768 " at the longest
    std::size_t length_ = 0;
    std::size_t valueEnd_ = 0;
};

// A shown value in the cells it has before the next item of row 30: one
// that does not fit loses its trailing blank first and then its maximum,
// never a digit, since a cut figure reads as another number (" 120/15" for
// 120 of 150). Blanks fill the rest of the room, so nothing of a longer
// value drawn before stays beside it.
void drawValue(Screen& screen, int column, std::size_t room, Int value, Int maximum) {
    const PointsText points(value, maximum);
    std::string_view text = points.whole();
    if (text.size() > room) text.remove_suffix(1);
    if (text.size() > room) text = points.value();
    screen.writeAt(kValueRow, column, text);
    if (text.size() < room) screen.writeAt(kValueRow, column + static_cast<int>(text.size()), kBlanks.substr(0, room - text.size()));
}

void drawValues(Game& game, int who) {
    Screen& screen = game.screen;
    const PanelColumns& at = kPanel[who];
    const Combatant& c = game.fighter(who);
    if (showsHp(c.statusShown)) {
        drawValue(screen, at.hpValue, at.hpRoom, c.hp, c.maxHp);
    } else {
        screen.writeAt(kValueRow, at.hpValue, kHiddenValue);
    }
    if (showsSp(c.statusShown)) {
        drawValue(screen, at.spValue, at.spRoom, c.sp, c.maxSp);
    } else {
        screen.writeAt(kValueRow, at.spValue, kHiddenValue);
    }
}

}  // namespace

int centredColumn(int centre, std::size_t length) {
    const long long column = roundHalfEven(centre - static_cast<double>(length) / 2.0);
    return static_cast<int>(std::clamp<long long>(column, 1, Screen::kColumns));
}

// Everything is written in place and clipped at the end of its row, so a
// long name or value never wraps or scrolls the panel. The markers are
// erased before the names are written, so that long names show whole at
// every turn start.
void drawStatus(Game& game, Int statusCode) {
    Screen& screen = game.screen;
    screen.setRegion(kPanelTop, kPanelBottom);
    if (statusCode == status::kFull) screen.clearRegion();
    eraseMarkers(screen, statusCode);
    for (int who = 1; who <= 2; ++who) {
        const std::string& name = game.nameOf(who);
        screen.writeAt(kNameRow, centredColumn(kPanel[who].nameCentre, name.size()), name);
        screen.writeAt(kValueRow, kPanel[who].hpMarker, "HP -");
        screen.writeAt(kValueRow, kPanel[who].spMarker, "SP -");
    }
    drawValues(game, 1);
    drawValues(game, 2);
    screen.setRegion(kMessageTop, kMessageBottom);
}

}  // namespace zem
