// Every change of hit points and spell points, kept within the maxima and
// marked beside the status panel's names.
#include "combat/points.h"

#include <string>
#include <string_view>

#include "combat/end_battle.h"
#include "console/status.h"
#include "core/records/game.h"
#include "core/records/numtext.h"

namespace zem {

namespace {

constexpr int kMarkerRow = 29;
constexpr int kHpMarkerColumn[3] = {0, 3, 50};
constexpr int kSpMarkerColumn[3] = {0, 23, 70};

// Written in place, clipped at the end of the row, so nothing written there
// can scroll the panel; a change by nothing has no marker.
void writeMarker(Game& game, int column, Int amount) {
    if (amount != 0) game.screen.writeAt(kMarkerRow, column, changeMarker(amount));
}

}  // namespace

std::string changeMarker(Int amount) {
    if (amount == 0) return {};
    // The magnitude of any Int fits an int.
    const int magnitude = amount > 0 ? amount : -static_cast<int>(amount);
    return (amount > 0 ? "-" : "+") + std::to_string(magnitude);
}

void changeHp(Game& game, Int& amount, Int who, const PointCause& cause) {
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
    if (amount != 0) game.events().pointsChanged({who, Points::Hit, amount, c.hp, cause});
    if (game.fighter(1).hp < 0 || game.fighter(2).hp < 0) endBattle(game);
}

void changeSp(Game& game, Int amount, Int who, const PointCause& cause) {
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
    if (amount != 0) game.events().pointsChanged({who, Points::Spell, amount, c.sp, cause});
}

}  // namespace zem
