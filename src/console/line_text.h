#pragma once
// A stretch of a message line put together before it is printed: the roll
// lines of a battle ("Ann ToCast 12 - ") are a name, a word and a number,
// and printing them whole costs one print in place of four.
//
// The screen gives the same cells, wrap and scroll whether a text is printed
// whole or in pieces (a wrap waits for the next character either way), so a
// piece that does not fit the buffer simply sends what is held on first.

#include <cstddef>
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
        if (text.size() > kRoom - length_) {
            print();
            if (text.size() > kRoom) {
                screen_.print(text);
                return *this;
            }
        }
        if (!text.empty()) std::memcpy(text_ + length_, text.data(), text.size());
        length_ += text.size();
        return *this;
    }

    // A number as the game shows one inside a line: a blank before it when
    // not negative and one after it (" 12 ", "-3 ").
    LineText& number(Int value) {
        make(kNumberRoom);
        if (value >= 0) text_[length_++] = ' ';
        addDigits(value);
        text_[length_++] = ' ';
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
        if (length_ == 0) return;
        screen_.print(std::string_view(text_, length_));
        length_ = 0;
    }

    // What is held, for a look before printing.
    std::string_view view() const { return {text_, length_}; }

private:
    // "-32768 " is the longest number.
    static constexpr std::size_t kNumberRoom = 7;
    static constexpr std::size_t kRoom = 96;

    void make(std::size_t room) {
        if (room > kRoom - length_) print();
    }

    void addDigits(Int value) {
        // Dice and points are mostly one or two digits.
        if (value >= 0 && value < 10) {
            text_[length_++] = static_cast<char>('0' + value);
            return;
        }
        if (value >= 10 && value < 100) {
            text_[length_++] = static_cast<char>('0' + value / 10);
            text_[length_++] = static_cast<char>('0' + value % 10);
            return;
        }
        int magnitude = value;
        if (magnitude < 0) {
            text_[length_++] = '-';
            magnitude = -magnitude;
        }
        char reversed[5];
        int count = 0;
        do {
            reversed[count++] = static_cast<char>('0' + magnitude % 10);
            magnitude /= 10;
        } while (magnitude != 0);
        while (count > 0) text_[length_++] = reversed[--count];
    }

    Screen& screen_;
    char text_[kRoom];
    std::size_t length_ = 0;
};

}  // namespace zem
