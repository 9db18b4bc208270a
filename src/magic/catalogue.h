#pragma once
// The spell menu: the spells the caster knows and can pay for, listed in the
// catalogue's order with their keys, and the spell chosen from it.

#include <string_view>

#include "core/records/spell_names.h"

namespace zem {

class Game;

// The number at the start of a cost text: "2-8" is 2, " " is 0.
constexpr int costValue(std::string_view cost) {
    int value = 0;
    for (char ch : cost) {
        if (ch < '0' || ch > '9') break;
        value = value * 10 + (ch - '0');
    }
    return value;
}

// The spell turnPlayer casts, or "Exit": a catalogue entry's name, which
// lasts as long as the game.
std::string_view chooseSpell(Game& game);

}  // namespace zem
