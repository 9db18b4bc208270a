#pragma once
// A message line put together from its pieces (labels, names, numbers in the
// screen's number format) and handed to the screen in one stretch. The
// screen prints a text the same whether it comes in one piece or several, so
// a piece too long for the buffer is simply printed with what came before.

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "console/screen.h"

namespace zem {

class LineWriter {
public:
    explicit LineWriter(Screen& screen) : screen_(screen) {}
    LineWriter(const LineWriter&) = delete;
    LineWriter& operator=(const LineWriter&) = delete;

    [[gnu::always_inline]] LineWriter& add(std::string_view text) {
        if (text.size() > kRoom - length_) {
            print();
            if (text.size() > kRoom) {
                screen_.print(text);
                whole_ = false;
                return *this;
            }
        }
        copy(text_ + length_, text.data(), text.size());
        length_ += text.size();
        return *this;
    }

    // " 25 " or "-3 ": a leading blank when not negative, one trailing blank.
    [[gnu::always_inline]] LineWriter& addNumber(long long value) {
        if (kRoom - length_ < kNumberRoom) print();
        if (value >= 0 && value < 100) {
            // Dice, points and most values: two digits at most.
            const unsigned small = static_cast<unsigned>(value);
            text_[length_] = ' ';
            if (small >= 10) text_[++length_] = static_cast<char>('0' + small / 10);
            text_[length_ + 1] = static_cast<char>('0' + small % 10);
            text_[length_ + 2] = ' ';
            length_ += 3;
            return *this;
        }
        if (value >= 0) text_[length_++] = ' ';
        // The digits end one short of the buffer's end at the latest, leaving the blank its place.
        char* end = std::to_chars(text_ + length_, text_ + kRoom - 1, value).ptr;
        *end = ' ';
        length_ = static_cast<std::size_t>(end + 1 - text_);
        return *this;
    }

    // Prints what is collected and starts anew on the same line.
    void print() {
        if (length_ != 0) screen_.print({text_, length_});
        length_ = 0;
        whole_ = false;
    }

    // Whether the buffer holds all that was added, nothing of it printed yet.
    bool holdsWholeLine() const { return whole_; }

    // Prints the line the buffer holds and ends it, keeping the line to be
    // shown again.
    void showLine() const {
        if (length_ != 0) screen_.print({text_, length_});
        screen_.newLine();
    }

    // Prints what is collected and ends the line.
    void printLine() {
        print();
        screen_.newLine();
    }

private:
    // Labels and names are short: up to sixteen characters go as two
    // overlapping words (or halves of one), without a call.
    [[gnu::always_inline]] static void copy(char* out, const char* text, std::size_t n) {
        if (n >= 8 && n <= 16) {
            copyEnds<std::uint64_t>(out, text, n);
        } else if (n >= 4 && n < 8) {
            copyEnds<std::uint32_t>(out, text, n);
        } else if (n > 0 && n < 4) {
            out[0] = text[0];
            out[n / 2] = text[n / 2];
            out[n - 1] = text[n - 1];
        } else if (n > 16) {
            std::memcpy(out, text, n);
        }
    }

    // The first and the last word of a text of one to two words, which
    // overlap when it is shorter.
    template <typename Word>
    [[gnu::always_inline]] static void copyEnds(char* out, const char* text, std::size_t n) {
        Word first;
        Word last;
        std::memcpy(&first, text, sizeof(Word));
        std::memcpy(&last, text + n - sizeof(Word), sizeof(Word));
        std::memcpy(out, &first, sizeof(Word));
        std::memcpy(out + n - sizeof(Word), &last, sizeof(Word));
    }

    // Room for a line of the screen and more, and for any number with its blanks.
    static constexpr std::size_t kRoom = 120;
    static constexpr std::size_t kNumberRoom = 22;

    Screen& screen_;
    std::size_t length_ = 0;
    bool whole_ = true;
    char text_[kRoom];
};

// Prints "Ann ToCast 12 -": who rolls, what for, and the number to reach,
// in one stretch before the pause that comes ahead of the roll. Put in
// place at every roll, so that the fixed word is copied as a constant.
[[gnu::always_inline]] inline void printRollTarget(Screen& screen, std::string_view name, std::string_view what, long long value) {
    LineWriter writer(screen);
    writer.add(name).add(what).addNumber(value).add("-").print();
}

}  // namespace zem
