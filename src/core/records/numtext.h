#pragma once
// How numbers become text and text becomes numbers.

#include <string>
#include <string_view>

namespace zem {

// A number as text inside a line: a leading blank when not negative (" 5", "-3").
std::string numberText(long long value);

// The value of the number at the start of a text: blanks skipped, an optional
// sign, digits and an optional fraction; 0 when there is no number.
double numberValue(std::string_view text);

// Nearest whole number, halves going to the even neighbour (2.5 -> 2, 3.5 -> 4).
long long roundHalfEven(double value);

// Half of a whole number, rounded the same way (7 -> 4, 5 -> 2, -5 -> -2).
long long halfToEven(long long value);

}  // namespace zem
