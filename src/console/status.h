#pragma once
// The two screen regions of a battle and the status panel beneath them:
// rows 1 to 28 are the message area, rows 29 and 30 show both combatants'
// names, hit points and spell points.

#include <cstddef>

#include "core/records/state.h"

namespace zem {

class Game;

inline constexpr int kMessageTop = 1;
inline constexpr int kMessageBottom = 28;
inline constexpr int kPanelTop = 29;
inline constexpr int kPanelBottom = 30;

// What a redraw of the panel erases besides rewriting names, labels and values.
namespace status {
inline constexpr Int kEraseHp1 = 1;
inline constexpr Int kEraseHp2 = 2;
inline constexpr Int kEraseAll = 3;
inline constexpr Int kEraseSp1 = 6;
inline constexpr Int kEraseSp2 = 12;
inline constexpr Int kFull = 99;  // clear the panel first
}  // namespace status

// Column where a name is centred around `centre` (halves to even), kept on screen.
int centredColumn(int centre, std::size_t length);

void drawStatus(Game& game, Int statusCode);

}  // namespace zem
