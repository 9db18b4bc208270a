#pragma once
// A stretch of a message line put together before it is printed: the roll
// lines of a battle ("Ann ToCast 12 - ") are a name, a word and a number,
// and printing them whole costs one print in place of four.
//
// The screen gives the same cells, wrap and scroll whether a text is printed
// whole or in pieces (a wrap waits for the next character either way), so a
// piece that does not fit the buffer simply sends what is held on first.

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "console/screen.h"
#include "core/state.h"

namespace zem {

// Nothing reaches the screen but through print(): what is still held when
// the line goes out of use is dropped.
class LineText {
public:
    explicit LineText(Screen& screen) : screen_(screen) {}
    LineText(const LineText&) = delete;
    LineText& operator=(const LineText&) = delete;

    LineText& operator<<(std::string_view text) {
        if (text.size() > room()) return spill(text);
        if (!text.empty()) std::memcpy(end_, text.data(), text.size());
        end_ += text.size();
        return *this;
    }

    // A number as the game shows one inside a line: a blank before it when
    // not negative and one after it (" 12 ", "-3 ").
    LineText& number(Int value) {
        // Dice, targets and most points: a ready text, one store.
        if (value >= 0 && value < 100 && room() >= kNumberRoom) {
            std::memcpy(end_, kSmallNumbers[static_cast<std::size_t>(value)].data(), 4);
            end_ += value < 10 ? 3 : 4;
            return *this;
        }
        make(kNumberRoom);
        if (value >= 0) *end_++ = ' ';
        addDigits(value);
        *end_++ = ' ';
        return *this;
    }

    // A number with nothing around it ("12", "-3").
    LineText& digits(Int value) {
        make(kNumberRoom);
        addDigits(value);
        return *this;
    }

    // Prints what is held at the cursor and starts empty again.
    void print() {
        if (end_ == text_) return;
        screen_.print(view());
        end_ = text_;
    }

    // What is held, for a look before printing.
    std::string_view view() const { return {text_, static_cast<std::size_t>(end_ - text_)}; }

private:
    // "-32768 " is the longest number.
    static constexpr std::size_t kNumberRoom = 7;
    static constexpr std::size_t kRoom = 96;

    static constexpr std::array<std::array<char, 4>, 100> kSmallNumbers = [] {
        std::array<std::array<char, 4>, 100> texts{};
        for (int v = 0; v < 100; ++v) {
            auto& t = texts[static_cast<std::size_t>(v)];
            t = {' ', static_cast<char>('0' + v % 10), ' ', ' '};
            if (v >= 10) t = {' ', static_cast<char>('0' + v / 10), static_cast<char>('0' + v % 10), ' '};
        }
        return texts;
    }();

    std::size_t room() const { return kRoom - static_cast<std::size_t>(end_ - text_); }
    void make(std::size_t room) {
        if (room > this->room()) print();
    }

    [[gnu::noinline]] LineText& spill(std::string_view text) {
        print();
        if (text.size() > kRoom) {
            screen_.print(text);
            return *this;
        }
        return *this << text;
    }

    void addDigits(Int value) {
        int magnitude = value;
        if (magnitude < 0) {
            *end_++ = '-';
            magnitude = -magnitude;
        }
        char reversed[5];
        int count = 0;
        do {
            reversed[count++] = static_cast<char>('0' + magnitude % 10);
            magnitude /= 10;
        } while (magnitude != 0);
        while (count > 0) *end_++ = reversed[--count];
    }

    Screen& screen_;
    char text_[kRoom];
    char* end_ = text_;
};

}  // namespace zem
