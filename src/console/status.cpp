// The status panel: rows 29 and 30 show both combatants' names, hit points
// and spell points as their records hold them, drawn anew whenever asked.
#include "console/status.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstddef>
#include <string_view>

#include "console/messages.h"
#include "core/records/game.h"

namespace zem {

namespace {

constexpr int kNameRow = 29;
constexpr int kValueRow = 30;
constexpr std::string_view kMarkerBlank = "    ";
constexpr std::string_view kHpLabel = "HP -";
constexpr std::string_view kSpLabel = "SP -";
constexpr std::string_view kHiddenValue = "      ";

// Where a value stands in row 30: the column of its label, the column of
// the value itself, and the value's width, up to the next item of the row
// (or the end of the row). The value's change marker stands above its label.
struct Place {
    int labelColumn;
    int valueColumn;
    std::size_t width;
};

// Where a combatant's items stand: 1 on the left, 2 on the right.
struct PanelColumns {
    int nameCentre;
    Place hp;
    Place sp;
};

// The widest place of a value, the left one's spell points, up to the
// right one's "HP -".
constexpr std::size_t kWidestPlace = 23;

constexpr PanelColumns kPanel[3] = {{}, {17, {3, 7, 16}, {23, 27, 23}}, {64, {50, 54, 16}, {70, 74, 7}}};

// Every value's place holds the widest value without its maximum, "-32768",
// and ends where the next label begins, or at the end of the row.
constexpr bool fitsBefore(const Place& place, int nextColumn) {
    return place.width >= kHiddenValue.size() && place.width <= kWidestPlace &&
           place.valueColumn == place.labelColumn + static_cast<int>(kHpLabel.size()) &&
           place.valueColumn + static_cast<int>(place.width) == nextColumn;
}
static_assert(fitsBefore(kPanel[1].hp, kPanel[1].sp.labelColumn) &&
              fitsBefore(kPanel[1].sp, kPanel[2].hp.labelColumn) &&
              fitsBefore(kPanel[2].hp, kPanel[2].sp.labelColumn) && fitsBefore(kPanel[2].sp, Screen::kColumns + 1));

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
    if (erased.hp1) screen.writeAt(kNameRow, kPanel[1].hp.labelColumn, kMarkerBlank);
    if (erased.hp2) screen.writeAt(kNameRow, kPanel[2].hp.labelColumn, kMarkerBlank);
    if (erased.sp1) screen.writeAt(kNameRow, kPanel[1].sp.labelColumn, kMarkerBlank);
    if (erased.sp2) screen.writeAt(kNameRow, kPanel[2].sp.labelColumn, kMarkerBlank);
}

void writeName(Screen& screen, const PanelColumns& at, const std::string& name) {
    screen.writeAt(kNameRow, centredColumn(at.nameCentre, name.size()), name);
}

void writeLabels(Screen& screen, const PanelColumns& at) {
    screen.writeAt(kValueRow, at.hp.labelColumn, kHpLabel);
    screen.writeAt(kValueRow, at.sp.labelColumn, kSpLabel);
}

// A value as row 30 shows it in its place: the number with a leading blank
// when it is not negative, "/", the maximum and a blank, then blanks to the
// end of the place, so that nothing of a longer value drawn before stays
// beside it. A value too wide for its place loses its trailing blank first
// and then its maximum, never a digit, since a cut figure reads as another
// number (" 120/15" for 120 of 150).
class PlacedValue {
public:
    PlacedValue(Int value, Int maximum, std::size_t width) : width_(width) {
        chars_.fill(' ');
        char* const begin = chars_.data();
        char* const end = begin + chars_.size();
        char* const slash = std::to_chars(value >= 0 ? begin + 1 : begin, end, value).ptr;
        *slash = '/';
        char* const maximumEnd = std::to_chars(slash + 1, end, maximum).ptr;
        if (static_cast<std::size_t>(maximumEnd - begin) > width) std::fill(slash, maximumEnd, ' ');
    }

    std::string_view view() const { return {chars_.data(), width_}; }

private:
    std::array<char, kWidestPlace> chars_;
    std::size_t width_;
};

// A hidden value is six blanks, and the rest of its place keeps what it showed.
void writeValue(Screen& screen, const Place& place, bool shown, Int value, Int maximum) {
    if (shown) screen.writeAt(kValueRow, place.valueColumn, PlacedValue(value, maximum, place.width).view());
    else screen.writeAt(kValueRow, place.valueColumn, kHiddenValue);
}

void writeValues(Screen& screen, const PanelColumns& at, const Combatant& c) {
    writeValue(screen, at.hp, showsHp(c.statusShown), c.hp, c.maxHp);
    writeValue(screen, at.sp, showsSp(c.statusShown), c.sp, c.maxSp);
}

}  // namespace

int centredColumn(int centre, std::size_t length) {
    // centre - length / 2, whose half for an odd length goes to the even
    // neighbour, in whole numbers; a name wider than the row starts at 1.
    if (length >= 2 * static_cast<std::size_t>(Screen::kColumns)) return 1;
    int column = centre - static_cast<int>(length / 2);
    if (length % 2 == 1 && column % 2 != 0) --column;
    return std::clamp(column, 1, Screen::kColumns);
}

// Each combatant's name and labels, then the four values, every one written
// in place and clipped at the end of its row, so a long name or value never
// wraps or scrolls the panel. The markers are erased before the names are
// written, so that long names show whole at every turn start.
void drawStatus(Game& game, Int statusCode) {
    Screen& screen = game.screen;
    screen.setRegion(kPanelTop, kPanelBottom);
    if (statusCode == status::kFull) screen.clearRegion();
    eraseMarkers(screen, statusCode);
    writeName(screen, kPanel[1], game.nameOf(1));
    writeLabels(screen, kPanel[1]);
    writeName(screen, kPanel[2], game.nameOf(2));
    writeLabels(screen, kPanel[2]);
    writeValues(screen, kPanel[1], game.fighter(1));
    writeValues(screen, kPanel[2], game.fighter(2));
    screen.setRegion(kMessageTop, kMessageBottom);
}

}  // namespace zem
