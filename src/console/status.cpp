#include "console/status.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "console/line_writer.h"
#include "core/records/game.h"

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

}  // namespace

namespace {

[[gnu::always_inline]] inline int columnCentredAt(int centre, std::size_t length) {
    // centre - length / 2, a half going to the even neighbour, in whole numbers.
    const long long halfUp = (static_cast<long long>(std::min<std::size_t>(length, 1'000'000)) + 1) / 2;
    long long column = centre - halfUp;
    if (length % 2 == 1 && column % 2 != 0) ++column;
    return static_cast<int>(std::clamp<long long>(column, 1, 80));
}

}  // namespace

int centredColumn(int centre, std::size_t length) { return columnCentredAt(centre, length); }

std::string pointsText(Int value, Int maximum) { return std::string(NumberBuffer::points(value, maximum).view()); }

namespace {

// The widest value without its maximum, "-32768", fits every room.
static_assert(std::min({kPanel[1].hpRoom, kPanel[1].spRoom, kPanel[2].hpRoom, kPanel[2].spRoom}) >= 6);

// The marker places a code erases, a bit each.
constexpr unsigned kHp1Place = 1;
constexpr unsigned kHp2Place = 2;
constexpr unsigned kSp1Place = 4;
constexpr unsigned kSp2Place = 8;
constexpr unsigned kEveryPlace = 15;

unsigned placesErasedBy(Int statusCode) {
    switch (statusCode) {
        case status::kEraseAll: return kEveryPlace;
        case status::kEraseHp1: return kHp1Place;
        case status::kEraseHp2: return kHp2Place;
        case status::kEraseSp1: return kSp1Place;
        case status::kEraseSp2: return kSp2Place;
        default: return 0;  // a full redraw clears the row instead
    }
}

template <typename Word>
Word loadWord(const char* at) {
    Word word;
    std::memcpy(&word, at, sizeof word);
    return word;
}

// Whether a name of up to 16 characters is still the one drawn; false for
// a longer one. Asked at nearly every redraw: the characters are compared a
// word at a time, the first and last words overlapping, without a call.
[[gnu::always_inline]] inline bool sameShortName(const std::string& drawn, const std::string& now) {
    const std::size_t n = now.size();
    if (drawn.size() != n) return false;
    const char* a = drawn.data();
    const char* b = now.data();
    if (n >= 8) {
        if (n > 16) return false;
        using W = std::uint64_t;
        return ((loadWord<W>(a) ^ loadWord<W>(b)) | (loadWord<W>(a + n - 8) ^ loadWord<W>(b + n - 8))) == 0;
    }
    if (n >= 4) {
        using W = std::uint32_t;
        return ((loadWord<W>(a) ^ loadWord<W>(b)) | (loadWord<W>(a + n - 4) ^ loadWord<W>(b + n - 4))) == 0;
    }
    return n == 0 || (a[0] == b[0] && a[n / 2] == b[n / 2] && a[n - 1] == b[n - 1]);
}

[[gnu::always_inline]] inline bool sameName(const std::string& drawn, const std::string& now) {
    return drawn.size() > 16 ? drawn == now : sameShortName(drawn, now);
}

[[gnu::always_inline]] inline bool sameNames(const StatusPanelMemo& memo, const GameState& state) {
    return sameName(memo.names[1], state.names[1]) && sameName(memo.names[2], state.names[2]);
}

// Row 29 shows exactly what drawing it would: nothing has written to it
// since it was drawn with the same names and colour, and what the code
// erases is blank already, or for a full redraw, the row was cleared before
// its names were written. Whether the names are the ones drawn is asked
// once by the caller, since drawing them needs to know it as well.
bool namesShown(const Game& game, Int statusCode, bool sameScreen, bool namesSame) {
    const StatusPanelMemo& memo = game.state.statusPanel;
    if (!sameScreen || memo.markerRowStamp != game.screen.rowStamp(kMarkerRow) || memo.markerColour != game.screen.colour()) {
        return false;
    }
    if (statusCode == status::kFull ? !memo.markerRowCleared : (placesErasedBy(statusCode) & ~memo.blankMarkers) != 0) {
        return false;
    }
    return namesSame;
}

// The markers the code erases, then both names over them, so that long
// names show whole at every turn start.
[[gnu::noinline]] void drawNames(Game& game, Int statusCode, bool sameScreen, bool namesSame) {
    Screen& screen = game.screen;
    StatusPanelMemo& memo = game.state.statusPanel;
    const std::string& name1 = game.state.names[1];
    const std::string& name2 = game.state.names[2];
    const int colour = screen.colour();
    // What still holds of the row as last drawn.
    const bool intact =
        sameScreen && memo.markerRowStamp == screen.rowStamp(kMarkerRow) && memo.markerColour == colour && namesSame;
    unsigned blank = intact ? memo.blankMarkers : 0;
    bool cleared = intact && memo.markerRowCleared;
    if (statusCode == status::kFull) {
        screen.clearRow(kMarkerRow);
        // A cleared cell is a blank of the screen's first colour.
        blank = colour == Screen::kLightGrey ? kEveryPlace : 0;
        cleared = true;
    } else {
        constexpr int columns[] = {kPanel[1].hpMarker, kPanel[2].hpMarker, kPanel[1].spMarker, kPanel[2].spMarker};
        const unsigned erased = placesErasedBy(statusCode);
#pragma GCC unroll 4
        for (unsigned i = 0; i < 4; ++i) {
            if (erased & (1u << i)) screen.writeAt(kMarkerRow, columns[i], kMarkerBlank);
        }
        blank |= erased;
        cleared = cleared && colour == Screen::kLightGrey;
    }
    screen.writeAt(kMarkerRow, columnCentredAt(kPanel[1].nameCentre, name1.size()), name1);
    screen.writeAt(kMarkerRow, columnCentredAt(kPanel[2].nameCentre, name2.size()), name2);
    memo.markerRowStamp = screen.rowStamp(kMarkerRow);
    memo.markerColour = colour;
    if (!namesSame) {
        memo.names[1] = name1;
        memo.names[2] = name2;
    }
    memo.blankMarkers = blank;
    memo.markerRowCleared = cleared;
}

// The four values of row 30 in the order they stand, each with its label.
struct ValuePlace {
    int column;  // of the label
    std::string_view label;
    int room;
};
constexpr std::size_t kLabelSize = 4;
constexpr ValuePlace kValuePlaces[4] = {{kPanel[1].hpMarker, "HP -", kPanel[1].hpRoom},
                                        {kPanel[1].spMarker, "SP -", kPanel[1].spRoom},
                                        {kPanel[2].hpMarker, "HP -", kPanel[2].hpRoom},
                                        {kPanel[2].spMarker, "SP -", kPanel[2].spRoom}};

// hp, sp, maxHp and maxSp in one number, to be compared at once.
static_assert(offsetof(Combatant, sp) == offsetof(Combatant, hp) + sizeof(Int) &&
              offsetof(Combatant, maxHp) == offsetof(Combatant, hp) + 2 * sizeof(Int) &&
              offsetof(Combatant, maxSp) == offsetof(Combatant, hp) + 3 * sizeof(Int));
std::uint64_t shownPoints(const Combatant& c) {
    std::uint64_t points;
    std::memcpy(&points, &c.hp, sizeof points);
    return points;
}

// hp, sp, maxHp and maxSp of a combatant as they were drawn or are now.
using Points = std::array<Int, 4>;
Points pointsOf(std::uint64_t packed) {
    Points points;
    std::memcpy(points.data(), &packed, sizeof packed);
    return points;
}

// What place 0 to 3 (HP 1, SP 1, HP 2, SP 2) shows of its combatant's points.
[[gnu::always_inline]] inline StatusPanelMemo::Value placeValue(unsigned place, const Points& points, Int statusShown) {
    const bool sp = place % 2 == 1;
    if (!(sp ? showsSp(statusShown) : showsHp(statusShown))) return {};
    return {true, points[sp ? 1 : 0], points[sp ? 3 : 2]};
}

// The bits of hp and maxHp, and of sp and maxSp, in shownPoints.
constexpr std::uint64_t kHpBits = std::bit_cast<std::uint64_t>(Points{-1, 0, -1, 0});
constexpr std::uint64_t kSpBits = std::bit_cast<std::uint64_t>(Points{0, -1, 0, -1});

const Combatant& combatantAt(const GameState& state, unsigned place) { return state.combatant[place / 2 + 1]; }

StatusPanelMemo::Value valueNow(const GameState& state, unsigned place) {
    const Combatant& c = combatantAt(state, place);
    return placeValue(place, pointsOf(shownPoints(c)), c.statusShown);
}

bool samePoints(const StatusPanelMemo& memo, int who, const Combatant& c) {
    const auto w = static_cast<std::size_t>(who);
    return memo.drawnFromPoints[w] == shownPoints(c) && memo.drawnFromShown[w] == c.statusShown;
}

void rememberPoints(StatusPanelMemo& memo, const GameState& state) {
    for (std::size_t w = 1; w <= 2; ++w) {
        memo.drawnFromPoints[w] = shownPoints(state.combatant[w]);
        memo.drawnFromShown[w] = state.combatant[w].statusShown;
    }
}

// Row 30 shows exactly what drawing it would, seen from the combatants'
// points without working out the four values: what a battle asks most.
bool valuesShown(const Game& game, Int statusCode, bool sameScreen) {
    const StatusPanelMemo& memo = game.state.statusPanel;
    return sameScreen && memo.valueRowStamp == game.screen.rowStamp(kValueRow) &&
           memo.valueColour == game.screen.colour() && (statusCode != status::kFull || memo.valueRowCleared) &&
           samePoints(memo, 1, game.state.combatant[1]) && samePoints(memo, 2, game.state.combatant[2]);
}

// Which of the four values row 30 needs drawn again, a bit each: none when
// nothing has written to the row since it was drawn in the same colour and
// those values are the same, since a value and its label always cover the
// same cells; all of them when the row was written to, or when a full
// redraw must clear what the last drawing left (the columns before the
// first label, the rest of a long value beside a hidden one).
unsigned valuesToDraw(const Game& game, Int statusCode, bool sameScreen) {
    const StatusPanelMemo& memo = game.state.statusPanel;
    if (!sameScreen || memo.valueRowStamp != game.screen.rowStamp(kValueRow) || memo.valueColour != game.screen.colour()) {
        return 15;
    }
    if (statusCode == status::kFull && !memo.valueRowCleared) return 15;
    // The values drawn, seen from the points they were drawn from: a value
    // changed when it was shown or hidden since, or when it is shown and
    // its figure or maximum differs.
    unsigned changed = 0;
    for (std::size_t w = 1; w <= 2; ++w) {
        const Combatant& c = game.state.combatant[w];
        const std::uint64_t differs = memo.drawnFromPoints[w] ^ shownPoints(c);
        const Int wasShown = memo.drawnFromShown[w];
        const unsigned hpPlace = 1u << (2 * (w - 1));
        if (showsHp(wasShown) != showsHp(c.statusShown) || (showsHp(c.statusShown) && (differs & kHpBits) != 0)) {
            changed |= hpPlace;
        }
        if (showsSp(wasShown) != showsSp(c.statusShown) || (showsSp(c.statusShown) && (differs & kSpBits) != 0)) {
            changed |= hpPlace << 1;
        }
    }
    return changed;
}

// The widest room; a value is built in a blank stretch this wide, of which
// the screen is given as much as its room.
constexpr std::size_t kWidestRoom = 23;
static_assert(std::max({kPanel[1].hpRoom, kPanel[1].spRoom, kPanel[2].hpRoom, kPanel[2].spRoom}) <= static_cast<int>(kWidestRoom));

// A figure, with a minus when negative; most are points of one or two digits.
[[gnu::always_inline]] inline char* putFigure(char* out, Int value) {
    if (value >= 0 && value < 100) {
        if (value >= 10) *out++ = static_cast<char>('0' + value / 10);
        *out++ = static_cast<char>('0' + value % 10);
        return out;
    }
    return std::to_chars(out, out + 6, static_cast<int>(value)).ptr;
}

// A value in the room it has: a value that does not fit loses its trailing
// blank first and then its maximum, never a digit, since a cut figure reads
// as another number (" 120/15" for 120 of 150). Blanks fill the rest of the
// room, so nothing of a longer value drawn before stays beside it. Writes
// kWidestRoom characters; those past the room are not shown.
void putValue(char* room, int roomSize, const StatusPanelMemo::Value& v) {
    const auto size = static_cast<std::size_t>(roomSize);
    std::memset(room, ' ', kWidestRoom);
    char* end = room;
    if (v.value >= 0) ++end;  // the blank before a figure that is not negative
    end = putFigure(end, v.value);
    char* const slash = end;
    *end++ = '/';
    end = putFigure(end, v.maximum);
    // With its trailing blank the text is one longer; when even that blank
    // does not fit, the value stands without its maximum.
    if (static_cast<std::size_t>(end - room) > size) std::memset(slash, ' ', static_cast<std::size_t>(room + kWidestRoom - slash));
}

// A label and its value as they stand, six blanks for a hidden value; the
// length written, up to the end of the value's room or of the blanks.
// Writes more characters than that.
std::size_t placeText(char* text, const ValuePlace& at, const StatusPanelMemo::Value& value) {
    static_assert(kLabelSize == 4);
    std::memcpy(text, at.label.data(), kLabelSize);
    if (!value.shown) {
        std::memcpy(text + kLabelSize, kHiddenValue.data(), kHiddenValue.size());
        return kLabelSize + kHiddenValue.size();
    }
    putValue(text + kLabelSize, at.room, value);
    return kLabelSize + static_cast<std::size_t>(at.room);
}

// "HP -" and "SP -" with the values beside them, a place at a time: a
// value and its label cover the same cells whatever they show, so what
// one place writes never reaches the next.
[[gnu::noinline]] void drawValues(Game& game, Int statusCode, unsigned which) {
    Screen& screen = game.screen;
    StatusPanelMemo& memo = game.state.statusPanel;
    const bool full = statusCode == status::kFull;
    if (full) {
        screen.clearRow(kValueRow);
        which = 15;
    }
#pragma GCC unroll 4
    for (unsigned i = 0; i < 4; ++i) {
        if (!(which & (1u << i))) continue;
        char text[kLabelSize + kWidestRoom];
        const std::size_t length = placeText(text, kValuePlaces[i], valueNow(game.state, i));
        screen.writeAt(kValueRow, kValuePlaces[i].column, std::string_view(text, length));
    }
    memo.valueRowStamp = screen.rowStamp(kValueRow);
    memo.valueColour = screen.colour();
    rememberPoints(memo, game.state);
    // Only a full redraw knows the rest of the row blank; drawing some of
    // the values may leave what a longer one left beside a hidden one.
    memo.valueRowCleared = full;
}

// Row 30 once its points have changed or it was written over.
[[gnu::noinline]] void redrawValues(Game& game, Int statusCode, bool sameScreen) {
    const unsigned which = valuesToDraw(game, statusCode, sameScreen);
    if (which != 0) {
        drawValues(game, statusCode, which);
    } else {
        // Only hidden points changed.
        rememberPoints(game.state.statusPanel, game.state);
    }
}

// Both rows show exactly what drawing them would, namesShown and
// valuesShown at once: most redraws of a battle change nothing, and these
// checks are made all together before the names are compared.
[[gnu::always_inline]] inline bool panelShown(const Game& game, Int statusCode) {
    const StatusPanelMemo& memo = game.state.statusPanel;
    const Screen& screen = game.screen;
    if (memo.screen != &screen || memo.markerRowStamp != screen.rowStamp(kMarkerRow) ||
        memo.valueRowStamp != screen.rowStamp(kValueRow) || memo.markerColour != screen.colour() ||
        memo.valueColour != screen.colour()) {
        return false;
    }
    if (statusCode == status::kFull ? !(memo.markerRowCleared && memo.valueRowCleared)
                                    : (placesErasedBy(statusCode) & ~memo.blankMarkers) != 0) {
        return false;
    }
    return samePoints(memo, 1, game.state.combatant[1]) && samePoints(memo, 2, game.state.combatant[2]) &&
           sameShortName(memo.names[1], game.state.names[1]) && sameShortName(memo.names[2], game.state.names[2]);
}

[[gnu::noinline]] void drawChangedRows(Game& game, Int statusCode) {
    StatusPanelMemo& memo = game.state.statusPanel;
    const bool sameScreen = memo.screen == &game.screen;
    memo.screen = &game.screen;
    const bool namesSame = sameNames(memo, game.state);
    if (!namesShown(game, statusCode, sameScreen, namesSame)) drawNames(game, statusCode, sameScreen, namesSame);
    if (!valuesShown(game, statusCode, sameScreen)) redrawValues(game, statusCode, sameScreen);
    game.screen.setRegion(kMessageTop, kMessageBottom);
}

}  // namespace

void drawStatus(Game& game, Int statusCode) {
    if (!panelShown(game, statusCode)) {
        drawChangedRows(game, statusCode);
        return;
    }
    game.screen.setRegion(kMessageTop, kMessageBottom);
}

void clearMessages(Game& game) {
    game.screen.setRegion(kMessageTop, kMessageBottom);
    game.screen.clearRegion();
    // The panel's drawing leaves the cursor at row 1, column 1.
    drawStatus(game, status::kEraseAll);
}

void pause(Game& game, int thirds) {
    // Rounded up to the next microsecond, so a pause is never short.
    const Micros length{(static_cast<long long>(thirds) * 1'000'000 + 2) / 3};
    const Micros deadline = game.clock.now() + length;
    game.display.present(game.screen);
    game.clock.waitUntil(deadline);
}

namespace {

[[gnu::noinline]] void printLongNumber(Screen& screen, long long value) { LineWriter(screen).addNumber(value).print(); }

}  // namespace

void printNumber(Game& game, long long value) {
    if (value >= 0 && value < 100) {
        // Dice and most points: " 7 " or " 42 ", straight into the cells.
        constexpr std::uint32_t blank = ' ';
        const auto digit = [](long long d) { return static_cast<std::uint32_t>('0' + d); };
        if (value < 10) {
            game.screen.printPacked(blank | digit(value) << 8 | blank << 16, 3);
        } else {
            game.screen.printPacked(blank | digit(value / 10) << 8 | digit(value % 10) << 16 | blank << 24, 4);
        }
        return;
    }
    printLongNumber(game.screen, value);
}

void printLine(Game& game, std::string_view text) {
    // Many lines are a heading alone, with nothing more to print.
    if (!text.empty()) game.screen.print(text);
    game.screen.newLine();
}

void printPlayerLine(Game& game, Int who, std::string_view rest) {
    // Nearly every battle screen starts so: the two headings are kept whole.
    if (who == 1 || who == 2) {
        game.screen.print(who == 1 ? "Player 1 " : "Player 2 ");
    } else {
        game.screen.print("Player");
        printNumber(game, who);
    }
    printLine(game, rest);
}

}  // namespace zem
