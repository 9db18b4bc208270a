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
constexpr std::size_t kLabelLength = 4;
static_assert(kHpLabel.size() == kLabelLength && kSpLabel.size() == kLabelLength);
constexpr std::size_t kHiddenValueLength = 6;
// The widest value and maximum, "-32768/-32768", which a narrow room cuts.
constexpr std::size_t kWidestValueText = 13;

// A place of row 30: the column of its label, with the value four columns
// on, and the value's room up to the next item of the row (or the end of
// the row). The change marker of the same value stands above the label.
struct Place {
    int column;
    std::size_t room;
};

// Where a combatant's items stand: 1 on the left, 2 on the right.
struct PanelColumns {
    int nameCentre;
    Place hp;
    Place sp;
};

constexpr PanelColumns kPanel[3] = {{}, {17, {3, 16}, {23, 23}}, {64, {50, 16}, {70, 7}}};

// Every room holds the widest value without its maximum, "-32768", and
// ends within the row.
constexpr bool fitsTheRow(const Place& place) {
    return place.room >= kHiddenValueLength &&
           place.column + static_cast<int>(kLabelLength + place.room) - 1 <= Screen::kColumns;
}
static_assert(fitsTheRow(kPanel[1].hp) && fitsTheRow(kPanel[1].sp) && fitsTheRow(kPanel[2].hp) &&
              fitsTheRow(kPanel[2].sp));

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
    if (erased.hp1) screen.writeAt(kNameRow, kPanel[1].hp.column, kMarkerBlank);
    if (erased.hp2) screen.writeAt(kNameRow, kPanel[2].hp.column, kMarkerBlank);
    if (erased.sp1) screen.writeAt(kNameRow, kPanel[1].sp.column, kMarkerBlank);
    if (erased.sp2) screen.writeAt(kNameRow, kPanel[2].sp.column, kMarkerBlank);
}

// What a place puts into row 30 at `out`: its label, then six blanks for a
// hidden value; for a shown one, the value, "/", its maximum and a blank,
// then blanks to the end of its room, so that nothing of a longer value
// drawn before stays beside it. A value that does not fit loses its
// trailing blank first and then its maximum, never a digit, since a cut
// figure reads as another number (" 120/15" for 120 of 150). Written over
// blanks, so the blank before a value that is not negative and those after
// it are there already. Returns how many characters the place writes.
std::size_t putPlace(char* out, std::string_view label, const Place& place, bool shown, Int value, Int maximum) {
    std::copy_n(label.begin(), kLabelLength, out);
    if (!shown) return kLabelLength + kHiddenValueLength;
    char* const start = out + kLabelLength;
    char* const end = start + kWidestValueText;
    char* const valueEnd = std::to_chars(value >= 0 ? start + 1 : start, end, value).ptr;
    *valueEnd = '/';
    char* const maximumEnd = std::to_chars(valueEnd + 1, end, maximum).ptr;
    if (static_cast<std::size_t>(maximumEnd - start) > place.room) std::fill(valueEnd, maximumEnd, ' ');
    return kLabelLength + place.room;
}

// Row 30 is put together from its first label to the end of the row, and
// the places are written as they meet: all of it at once while every value
// shows, since each room ends where the next label begins; the rest of a
// hidden value's room keeps what it showed.
void drawPlaces(Game& game) {
    constexpr int kFirstColumn = kPanel[1].hp.column;
    constexpr std::size_t kRowLength = Screen::kColumns - kFirstColumn + 1;
    // Beyond the row, room for the widest value the last room cuts.
    std::array<char, kRowLength + kLabelLength + kWidestValueText> row;
    row.fill(' ');
    std::size_t runStart = 0;
    std::size_t runEnd = 0;
    const auto writeRun = [&] {
        game.screen.writeAt(kValueRow, kFirstColumn + static_cast<int>(runStart),
                            std::string_view(row.data() + runStart, runEnd - runStart));
    };
    const auto put = [&](std::string_view label, const Place& place, bool shown, Int value, Int maximum) {
        const auto start = static_cast<std::size_t>(place.column - kFirstColumn);
        if (start != runEnd) {
            writeRun();
            runStart = start;
        }
        runEnd = start + putPlace(&row[start], label, place, shown, value, maximum);
    };
    for (int who = 1; who <= 2; ++who) {
        const Combatant& c = game.fighter(who);
        put(kHpLabel, kPanel[who].hp, showsHp(c.statusShown), c.hp, c.maxHp);
        put(kSpLabel, kPanel[who].sp, showsSp(c.statusShown), c.sp, c.maxSp);
    }
    writeRun();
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
    // Unseen, the panel leaves nothing but the region it hands back.
    if (!screen.watched()) {
        screen.setRegion(kMessageTop, kMessageBottom);
        return;
    }
    screen.setRegion(kPanelTop, kPanelBottom);
    if (statusCode == status::kFull) screen.clearRegion();
    eraseMarkers(screen, statusCode);
    for (int who = 1; who <= 2; ++who) {
        const std::string& name = game.nameOf(who);
        screen.writeAt(kNameRow, centredColumn(kPanel[who].nameCentre, name.size()), name);
    }
    drawPlaces(game);
    screen.setRegion(kMessageTop, kMessageBottom);
}

}  // namespace zem
