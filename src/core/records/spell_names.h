#pragma once
// The spells of the game: their one numbering (the catalogue's order, which
// is also the menu's), their names and shown costs, and which of them a
// spell text names. Both the spell menu (magic) and the computer's choice
// (combat) speak of spells through this room.

#include <array>
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace zem {

// Three rows of spells read better than twenty-five lines.
// clang-format off
enum class Spell : std::uint8_t {
    Regeneration, ChainLightning, Drain, Leech, Bolt, Slow, Backlash, LightningStrike,
    Protection, SpellDrain, BallOfFire, Shield, Transmute, Evade, Stop, Reflect,
    MagicFlares, Diffuse, Immune, Wind, Sacrifice, FireWall, Depress, Smoke,
    Exit,  // leaves the menu; no spell
};
// clang-format on

struct SpellEntry {
    std::string_view name;
    std::string_view cost;  // as the menu shows it: "7", "2-8" per round
};

inline constexpr int kCatalogueSize = 25;  // the 24 spells and "Exit"
inline constexpr int kSpellCount = kCatalogueSize - 1;

// By the spell's number: its name and the cost the menu shows.
inline constexpr std::array<SpellEntry, kCatalogueSize> kSpellCatalogue{{
    {"Regeneration", "4"},  {"Chain Lightning", "7"}, {"Drain", "6"},        {"Leech", "6"},
    {"Bolt", "2"},          {"Slow", "2-8"},          {"Backlash", "7"},     {"Lightning Strike", "7"},
    {"Protection", "3-12"}, {"Spell Drain", "8"},     {"Ball Of Fire", "7"}, {"Shield", "2-8"},
    {"Transmute", "1"},     {"Evade", "2-8"},         {"Stop", "9"},         {"Reflect", "10"},
    {"Magic Flares", "9"},  {"Diffuse", "2-8"},       {"Immune", "2-8"},     {"Wind", "4"},
    {"Sacrifice", "3"},     {"Fire Wall", "3-12"},    {"Depress", "4"},      {"Smoke", "3"},
    {"Exit", " "},
}};

constexpr std::size_t numberOf(Spell spell) { return static_cast<std::size_t>(spell); }
constexpr const SpellEntry& entryOf(Spell spell) { return kSpellCatalogue[numberOf(spell)]; }
constexpr std::string_view spellName(Spell spell) { return entryOf(spell).name; }

static_assert(spellName(Spell::Exit) == "Exit" && spellName(Spell::Smoke) == "Smoke" &&
              spellName(Spell::Transmute) == "Transmute" && spellName(Spell::FireWall) == "Fire Wall");

// Whether a spell text names a spell: the name occurs anywhere in it (a
// plain substring test that respects case, so "Spell Drain" names "Drain").
bool namesSpell(std::string_view spellText, std::string_view name);

// The spells a spell text names, found once, when the text is given.
class KnownSpells {
public:
    KnownSpells() = default;
    explicit KnownSpells(std::string_view spellText);
    bool has(Spell spell) const { return spell != Spell::Exit && known_[numberOf(spell)]; }

private:
    std::bitset<kSpellCount> known_;
};

}  // namespace zem
