#pragma once
// The scrambling shared by the data file and the saved-game slots: every
// character is stored as its code raised by one fixed offset.

#include <optional>
#include <string>
#include <string_view>

namespace zem {

// Every printable character (32 to 126) scrambles to a code from 132 to 226:
// never a blank, a comma, a double quote or a control code, so a scrambled
// item never holds a delimiter of the item reader.
inline constexpr int kScrambleOffset = 100;

std::string scrambleText(std::string_view text);

// Nothing when a character lies below the offset: such an item was never
// scrambled (the game reports it as an illegal function call).
std::optional<std::string> unscrambleText(std::string_view text);

}  // namespace zem
