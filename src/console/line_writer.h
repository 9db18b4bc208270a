#pragma once
// The first half of every roll line, "Ann ToCast 12 -": who rolls, what for,
// and the number to reach, printed before the pause that comes ahead of the
// roll itself.

#include <string_view>

#include "console/screen.h"
#include "core/numtext.h"

namespace zem {

inline void printRollTarget(Screen& screen, std::string_view name, std::string_view what, long long value) {
    screen.print(name);
    screen.print(what);
    screen.print(NumberText(value).view());
    screen.print(" -");
}

}  // namespace zem
