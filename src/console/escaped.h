#pragma once
// Text from outside the game (an argument, a terminal type) made safe to
// print in a message: control characters would act on the terminal instead
// of showing, so they are written as \xNN; printable UTF-8 is kept as it is.

#include <string>
#include <string_view>

namespace zem {

std::string escapedText(std::string_view text);

}  // namespace zem
