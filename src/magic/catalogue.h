#pragma once
// The spells there are, in the order the spell menu lists them, and the
// spell menu itself.

#include <array>
#include <string>
#include <string_view>

namespace zem {

class Game;

struct SpellEntry {
    std::string_view name;
    std::string_view cost;  // as the menu shows it: "7", "2-8" per round
};

inline constexpr int kCatalogueSize = 25;  // the 24 spells and "Exit"
extern const std::array<SpellEntry, kCatalogueSize> kSpellCatalogue;

// The number at the start of a cost text: "2-8" is 2, " " is 0.
int costValue(std::string_view cost);

// The spell turnPlayer casts, or "Exit".
std::string chooseSpell(Game& game);

}  // namespace zem
