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
inline constexpr std::array<SpellEntry, kCatalogueSize> kSpellCatalogue{{
    {"Regeneration", "4"},  {"Chain Lightning", "7"}, {"Drain", "6"},        {"Leech", "6"},
    {"Bolt", "2"},          {"Slow", "2-8"},          {"Backlash", "7"},     {"Lightning Strike", "7"},
    {"Protection", "3-12"}, {"Spell Drain", "8"},     {"Ball Of Fire", "7"}, {"Shield", "2-8"},
    {"Transmute", "1"},     {"Evade", "2-8"},         {"Stop", "9"},         {"Reflect", "10"},
    {"Magic Flares", "9"},  {"Diffuse", "2-8"},       {"Immune", "2-8"},     {"Wind", "4"},
    {"Sacrifice", "3"},     {"Fire Wall", "3-12"},    {"Depress", "4"},      {"Smoke", "3"},
    {"Exit", " "},
}};

// The number at the start of a cost text: "2-8" is 2, " " is 0.
constexpr int costValue(std::string_view cost) {
    int value = 0;
    for (char ch : cost) {
        if (ch < '0' || ch > '9') break;
        value = value * 10 + (ch - '0');
    }
    return value;
}

// The spell turnPlayer casts, or "Exit": a name that lasts as long as the
// game (a catalogue entry's), so a choice needs no memory of its own.
std::string_view chooseSpell(Game& game);

}  // namespace zem
