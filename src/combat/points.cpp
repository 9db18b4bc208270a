#include "combat/points.h"

#include <charconv>
#include <string>
#include <string_view>

#include "console/status.h"
#include "core/records/game.h"
#include "core/records/numtext.h"

namespace zem {

namespace {

constexpr int kMarkerRow = 29;
constexpr int kHpMarkerColumn[3] = {0, 3, 50};
constexpr int kSpMarkerColumn[3] = {0, 23, 70};

// "-7", "+3" or nothing, built where it is needed: a marker is written at
// every change of points.
class Marker {
public:
    explicit Marker(Int amount) {
        if (amount == 0) return;
        // The magnitude of any Int fits an int, and its six characters the buffer.
        const int magnitude = amount > 0 ? amount : -static_cast<int>(amount);
        text_[0] = amount > 0 ? '-' : '+';
        length_ = static_cast<std::size_t>(std::to_chars(text_ + 1, text_ + sizeof text_, magnitude).ptr - text_);
    }
    std::string_view view() const { return {text_, length_}; }

private:
    char text_[8];
    std::size_t length_ = 0;
};

// Written in place, clipped at the end of the row, so nothing written there
// can scroll the panel.
[[gnu::noinline]] void writeAmount(Game& game, int column, Int amount) {
    const Marker marker(amount);
    game.screen.writeAt(kMarkerRow, column, marker.view());
}

// A change by nothing has no marker and leaves the row untouched; most
// changes of a battle are such, so they are seen to without a call.
[[gnu::always_inline]] inline void writeMarker(Game& game, int column, Int amount) {
    if (amount != 0) writeAmount(game, column, amount);
}

}  // namespace

std::string changeMarker(Int amount) { return std::string(Marker(amount).view()); }

void changeHp(Game& game, Int& amount, Int who) {
    GameState& s = game.state;
    const Screen::Cursor cursor = game.screen.cursor();
    if (game.effectsOf(who).protectionRounds > 0) amount = toInt(halfToEven(amount));
    Combatant& c = game.fighter(who);
    c.hp = toInt(static_cast<long long>(c.hp) - amount);
    if (c.hp > c.maxHp) c.hp = c.maxHp;
    const Int code = who == s.lastHpMark ? status::kEraseAll : who;
    s.lastHpMark = who;
    drawStatus(game, code);
    writeMarker(game, kHpMarkerColumn[who], amount);
    game.screen.setCursor(cursor);
    if (game.fighter(1).hp < 0 || game.fighter(2).hp < 0) game.ops.endBattle(game);
}

void changeSp(Game& game, Int amount, Int who) {
    GameState& s = game.state;
    const Screen::Cursor cursor = game.screen.cursor();
    Combatant& c = game.fighter(who);
    c.sp = toInt(static_cast<long long>(c.sp) - amount);
    if (c.sp > c.maxSp) c.sp = c.maxSp;
    Int code = who == s.lastSpMark ? status::kEraseAll : static_cast<Int>(who * 6);
    if (s.lastHpMark == s.lastSpMark) code = 0;
    s.lastSpMark = who;
    drawStatus(game, code);
    if (c.statusShown == 2 || c.statusShown == 3) writeMarker(game, kSpMarkerColumn[who], amount);
    game.screen.setCursor(cursor);
}

}  // namespace zem
