// The status panel: rows 29 and 30 show both combatants' names, hit points
// and spell points as their records hold them, drawn anew whenever asked.
#include "console/status.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstddef>
#include <span>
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
// A label and the widest room, and beyond it room for the widest value and
// maximum, "-32768/-32768", that a narrow room cuts.
constexpr std::size_t kPlaceTextSize = 32;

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

// A label and what follows it in its place, put together in room of its
// own: six blanks for a hidden value; for a shown one, the value, "/", its
// maximum and a blank, then blanks to the end of its room, so that nothing
// of a longer value drawn before stays beside it. A value that does not fit
// loses its trailing blank first and then its maximum, never a digit, since
// a cut figure reads as another number (" 120/15" for 120 of 150).
class PlaceText {
public:
    PlaceText(std::string_view label, const Place& place, bool shown, Int value, Int maximum) : chars_(kBlanks) {
        std::copy_n(label.begin(), kLabelLength, chars_.begin());
        if (!shown) {
            length_ = kLabelLength + kHiddenValueLength;
            return;
        }
        // Written over blanks, so the blank before a value that is not
        // negative and those after it are there already.
        char* const start = chars_.data() + kLabelLength;
        char* const end = chars_.data() + chars_.size();
        char* const valueEnd = std::to_chars(value >= 0 ? start + 1 : start, end, value).ptr;
        *valueEnd = '/';
        char* const maximumEnd = std::to_chars(valueEnd + 1, end, maximum).ptr;
        if (static_cast<std::size_t>(maximumEnd - start) > place.room) std::fill(valueEnd, maximumEnd, ' ');
        length_ = kLabelLength + place.room;
    }
    std::string_view text() const { return {chars_.data(), length_}; }

private:
    static constexpr std::array<char, kPlaceTextSize> kBlanks = [] {
        std::array<char, kPlaceTextSize> blanks{};
        blanks.fill(' ');
        return blanks;
    }();
    std::array<char, kPlaceTextSize> chars_;
    std::size_t length_ = 0;
};

// Every room holds the widest value without its maximum, "-32768", and the
// widest room with its label fits the text put together for it.
static_assert(std::ranges::all_of(std::span(kPanel).subspan(1), [](const PanelColumns& c) {
    return std::min(c.hp.room, c.sp.room) >= kHiddenValueLength &&
           kLabelLength + std::max(c.hp.room, c.sp.room) <= kPlaceTextSize;
}));

void drawPlaces(Game& game, int who) {
    Screen& screen = game.screen;
    const PanelColumns& at = kPanel[who];
    const Combatant& c = game.fighter(who);
    screen.writeAt(kValueRow, at.hp.column, PlaceText(kHpLabel, at.hp, showsHp(c.statusShown), c.hp, c.maxHp).text());
    screen.writeAt(kValueRow, at.sp.column, PlaceText(kSpLabel, at.sp, showsSp(c.statusShown), c.sp, c.maxSp).text());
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
