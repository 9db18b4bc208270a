#include "core/records/state.h"

namespace zem {

std::string trimBlanks(std::string_view text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(' ');
    return std::string(text.substr(first, last - first + 1));
}

// The split list has room for 75 pieces until the first split.
GameState::GameState() : tokens(76) {}

bool computerPlays(const GameState& state, Int who) {
    return (who == 2 && state.playerCount == 1) || state.computerPlaysBoth;
}

bool knowsSpell(const Combatant& combatant, std::string_view spellName) {
    return combatant.spells.full().find(spellName) != std::string::npos;
}

}  // namespace zem
