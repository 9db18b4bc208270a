// The game state's own few operations: trimming a text field, the split
// list's capacity before its first split, and which combatant the computer
// plays.

#include "core/records/state.h"

namespace zem {

std::string trimBlanks(std::string_view text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(' ');
    return std::string(text.substr(first, last - first + 1));
}

// The split list has a capacity of 75 pieces until the first split.
GameState::GameState() : tokens(76) {}

bool computerPlays(const GameState& state, Int who) {
    return (who == 2 && state.playerCount == 1) || state.computerPlaysBoth;
}

}  // namespace zem
