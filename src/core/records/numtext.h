#pragma once
// How numbers become text and text becomes numbers.

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace zem {

// A number as text inside a line: a leading blank when not negative (" 5", "-3").
std::string numberText(long long value);

// The same text written into a buffer of its own, for the numbers printed at
// nearly every step of a battle, which need no string.
class NumberText {
public:
    explicit NumberText(long long value);
    std::string_view view() const { return {chars_.data(), length_}; }

private:
    std::array<char, 21> chars_;  // " 9223372036854775807" or "-9223372036854775808"
    std::size_t length_ = 0;
};

// The value of the number at the start of a text: blanks skipped, an optional
// sign, digits and an optional fraction; 0 when there is no number.
double numberValue(std::string_view text);

// Nearest whole number, halves going to the even neighbour (2.5 -> 2, 3.5 -> 4).
long long roundHalfEven(double value);

// Half of a whole number, rounded the same way (7 -> 4, 5 -> 2, -5 -> -2).
long long halfToEven(long long value);

}  // namespace zem
