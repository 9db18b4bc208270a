// How numbers become text and text becomes numbers.
#include "core/records/numtext.h"

#include <cctype>
#include <charconv>
#include <cmath>

namespace zem {

// Writes whole numbers into a fixed buffer, reads decimals by hand, and sends halving through
// roundHalfEven so both share one tie rule.
std::string numberText(long long value) { return std::string(NumberText(value).view()); }

NumberText::NumberText(long long value) {
    if (value >= 0) chars_[length_++] = ' ';
    // to_chars writes the minus itself but no terminating zero, so the end it returns gives the
    // length.
    const char* end = std::to_chars(chars_.data() + length_, chars_.data() + chars_.size(), value).ptr;
    length_ = static_cast<std::size_t>(end - chars_.data());
}

double numberValue(std::string_view text) {
    std::size_t i = 0;
    auto skipBlanks = [&] {
        while (i < text.size() && text[i] == ' ') ++i;
    };
    // The cast matters: isdigit is undefined for negative char values.
    auto isDigit = [&](std::size_t at) {
        return at < text.size() && std::isdigit(static_cast<unsigned char>(text[at]));
    };
    skipBlanks();
    double sign = 1.0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        if (text[i] == '-') sign = -1.0;
        ++i;
        // Blanks may also follow the sign, so "- 5" reads as -5.
        skipBlanks();
    }
    double value = 0.0;
    while (isDigit(i)) value = value * 10.0 + (text[i++] - '0');
    if (i < text.size() && text[i] == '.') {
        ++i;
        double scale = 0.1;
        while (isDigit(i)) {
            // ".25" adds 2 * 0.1, then 5 * 0.01.
            value += (text[i++] - '0') * scale;
            scale /= 10.0;
        }
    }
    return sign * value;
}

long long roundHalfEven(double value) {
    // NaN and infinities have no integer value to convert to.
    if (!std::isfinite(value)) return 0;
    value = std::fmax(-1e15, std::fmin(1e15, value));      // far beyond any 16-bit value, still exact
    return static_cast<long long>(std::nearbyint(value));  // the default mode rounds halves to even
}

// Dividing as double keeps the half that integer division would drop.
long long halfToEven(long long value) { return roundHalfEven(static_cast<double>(value) / 2.0); }

}  // namespace zem
