#pragma once
// The screens the terminal benchmarks record as the game presents them, one
// record per present, for the minimal curses program to draw in the same
// order. Plain bytes: that program knows nothing of the game.

#include <cstdint>

namespace zem::bench {

inline constexpr int kRecordRows = 30;
inline constexpr int kRecordColumns = 80;

struct ScreenRecord {
    std::uint8_t cells[kRecordRows][kRecordColumns][2];  // character, colour 0..15
    std::uint8_t cursorRow;                              // 1 to 30
    std::uint8_t cursorColumn;                           // 1 to 80
    std::uint8_t palette15[3];                           // red, green, blue, 0..63 each
};

}  // namespace zem::bench
