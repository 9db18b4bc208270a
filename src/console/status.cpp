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
constexpr std::string_view kHiddenValue = "      ";
constexpr std::string_view kMarkerBlank = "    ";
// Enough blanks for the widest room of a value.
constexpr std::string_view kBlanks = "                       ";

// Where a combatant's items stand: 1 on the left, 2 on the right.
struct PanelColumns {
    int nameCentre;
    int hpMarker;  // also the column of "HP -", its value four columns on
    int spMarker;  // also the column of "SP -", likewise
    std::size_t hpRoom;  // a value's cells up to the next item of row 30, or the end of the row
    std::size_t spRoom;
};

constexpr PanelColumns kPanel[3] = {{}, {17, 3, 23, 16, 23}, {64, 50, 70, 16, 7}};
static_assert(kBlanks.size() >= 23);
// The widest value without its maximum, "-32768", fits every room.
static_assert(kPanel[1].hpRoom >= 6 && kPanel[1].spRoom >= 6 && kPanel[2].hpRoom >= 6 && kPanel[2].spRoom >= 6);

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

// A label and what follows it up to the next item of row 30 (or the end of
// the row), put together in room of its own: "HP -" and six blanks for a
// hidden value; for a shown one, the value, "/", its maximum and a blank,
// then blanks to the end of its room, so that nothing of a longer value
// drawn before stays beside it. A value that does not fit loses its
// trailing blank first and then its maximum, never a digit, since a cut
// figure reads as another number (" 120/15" for 120 of 150).
class PlaceText {
public:
    PlaceText(std::string_view label, bool shown, Int value, Int maximum, std::size_t room) {
        char* out = put(chars_.data(), label);
        if (!shown) {
            length_ = static_cast<std::size_t>(put(out, kHiddenValue) - chars_.data());
            return;
        }
        char* const start = out;
        if (value >= 0) *out++ = ' ';
        out = std::to_chars(out, chars_.data() + chars_.size(), value).ptr;
        char* const valueEnd = out;
        *out++ = '/';
        out = std::to_chars(out, chars_.data() + chars_.size(), maximum).ptr;
        *out++ = ' ';
        if (static_cast<std::size_t>(out - start) > room) --out;
        if (static_cast<std::size_t>(out - start) > room) out = valueEnd;
        out = put(out, kBlanks.substr(0, room - static_cast<std::size_t>(out - start)));
        length_ = static_cast<std::size_t>(out - chars_.data());
    }
    std::string_view text() const { return {chars_.data(), length_}; }

private:
    static char* put(char* out, std::string_view piece) { return std::copy(piece.begin(), piece.end(), out); }
    std::array<char, 32> chars_;  // "SP -" and the widest room
    std::size_t length_ = 0;
};

void drawPlaces(Game& game, int who) {
    Screen& screen = game.screen;
    const PanelColumns& at = kPanel[who];
    const Combatant& c = game.fighter(who);
    screen.writeAt(kValueRow, at.hpMarker, PlaceText("HP -", showsHp(c.statusShown), c.hp, c.maxHp, at.hpRoom).text());
    screen.writeAt(kValueRow, at.spMarker, PlaceText("SP -", showsSp(c.statusShown), c.sp, c.maxSp, at.spRoom).text());
}

}  // namespace

int centredColumn(int centre, std::size_t length) {
    // centre - length / 2, whose half for an odd length goes to the even
    // neighbour, in whole numbers.
    const long long half = static_cast<long long>(std::min<std::size_t>(length, 1'000'000) / 2);
    long long column = centre - half;
    if (length % 2 == 1 && column % 2 != 0) --column;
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
        drawPlaces(game, who);
    }
    screen.setRegion(kMessageTop, kMessageBottom);
}

}  // namespace zem
