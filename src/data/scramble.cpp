// Scrambling and unscrambling the text of data and slot files.
#include "data/scramble.h"

namespace zem {

std::string scrambleText(std::string_view text) {
    std::string result(text);
    for (char& ch : result) ch = static_cast<char>(static_cast<unsigned char>(ch) + kScrambleOffset);
    return result;
}

std::optional<std::string> unscrambleText(std::string_view text) {
    std::string result(text);
    for (char& ch : result) {
        const int code = static_cast<unsigned char>(ch);
        if (code < kScrambleOffset) return std::nullopt;
        ch = static_cast<char>(code - kScrambleOffset);
    }
    return result;
}

}  // namespace zem
