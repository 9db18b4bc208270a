#pragma once
// The texts of a battle's rolls, printed with as few prints as the screen
// allows: "Ann ToCast 12 -" goes up whole before the pause, and the roll
// after it comes from a ready-made text.
//
// The screen gives the same cells, wrap and scroll whether a text is printed
// whole or in pieces (a wrap waits for the next character either way), so
// putting the pieces together changes nothing that is shown.

#include <array>
#include <cstddef>
#include <cstring>
#include <string_view>

#include "console/screen.h"
#include "core/state.h"

namespace zem {

namespace rolltext {

// " 0 " to " 99 ", each in four characters (the shorter with a spare blank).
inline constexpr std::array<std::array<char, 4>, 100> kSmallNumbers = [] {
    std::array<std::array<char, 4>, 100> texts{};
    for (int v = 0; v < 100; ++v) {
        auto& t = texts[static_cast<std::size_t>(v)];
        t = {' ', static_cast<char>('0' + v % 10), ' ', ' '};
        if (v >= 10) t = {' ', static_cast<char>('0' + v / 10), static_cast<char>('0' + v % 10), ' '};
    }
    return texts;
}();

// "-32768 " is the longest number.
inline constexpr std::size_t kNumberRoom = 7;

// Writes a number as the game shows one inside a line (" 12 ", "-3 ") at
// out, which has room for kNumberRoom characters; returns the end.
inline char* putNumber(char* out, Int value) {
    if (value >= 0 && value < 100) {
        std::memcpy(out, kSmallNumbers[static_cast<std::size_t>(value)].data(), 4);
        return out + (value < 10 ? 3 : 4);
    }
    int magnitude = value;
    *out++ = magnitude < 0 ? '-' : ' ';
    if (magnitude < 0) magnitude = -magnitude;
    char reversed[5];
    int count = 0;
    do {
        reversed[count++] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    while (count > 0) *out++ = reversed[--count];
    *out++ = ' ';
    return out;
}

}  // namespace rolltext

// Prints a number as the game shows one inside a line: a blank before it
// when not negative and one after it (" 12 ", "-3 ").
inline void printNumberOn(Screen& screen, Int value) {
    if (value >= 0 && value < 100) {
        screen.print({rolltext::kSmallNumbers[static_cast<std::size_t>(value)].data(), value < 10 ? 3u : 4u});
        return;
    }
    char text[rolltext::kNumberRoom];
    const char* end = rolltext::putNumber(text, value);
    screen.print({text, static_cast<std::size_t>(end - text)});
}

// Prints "Ann ToCast 12 -": who rolls, what for, and the number to reach.
inline void printRollTarget(Screen& screen, std::string_view name, std::string_view what, Int value) {
    constexpr std::size_t kNameRoom = 64;
    constexpr std::size_t kWhatRoom = 16;
    if (name.size() > kNameRoom || what.size() > kWhatRoom) {
        // A name too long for the buffer goes first, on its own.
        screen.print(name);
        name = {};
        if (what.size() > kWhatRoom) {
            screen.print(what);
            what = {};
        }
    }
    char text[kNameRoom + kWhatRoom + rolltext::kNumberRoom + 1];
    char* end = text;
    if (!name.empty()) std::memcpy(end, name.data(), name.size());
    end += name.size();
    if (!what.empty()) std::memcpy(end, what.data(), what.size());
    end += what.size();
    end = rolltext::putNumber(end, value);
    *end++ = '-';
    screen.print({text, static_cast<std::size_t>(end - text)});
}

}  // namespace zem
