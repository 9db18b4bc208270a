#pragma once
// The spells of the game in one table: a row per spell, in the catalogue's
// order (the order of the menu and of its hot keys), holding all that is
// fixed of it: its name and the cost the menu shows, what its casting roll
// asks (a saving throw or none, the spell points charged, paid at once or
// per round), the rounds the computer pays for, and the numbers its effect
// rolls on a normal and on a perfect cast. The names stand here only: the
// spell menu, the computer's choice, the cast, the data file's reading and
// the data check all take them from this table.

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

// A roll of a whole number from `low` to `high`; {0, 0} where nothing is rolled.
struct Dice {
    std::int16_t low = 0;
    std::int16_t high = 0;
};

// What an effect rolls: up to two numbers (rounds, strength, damage...), in
// the order the effect draws them. What each one means is the effect's own.
struct Rolls {
    Dice first;
    Dice second;
};

struct SpellRow {
    std::string_view name;
    std::string_view costText;        // as the menu shows it: "7", or "2-8" for 2 a round
    bool noSave = true;               // true: the target makes no saving throw
    std::int16_t charged = 0;         // spell points the cast charges (a round's, when timed)
    bool timed = false;               // paid per round, for the rounds chosen after the roll
    std::int16_t computerRounds = 0;  // the rounds the computer asks for (timed spells)
    Rolls onCast;
    Rolls onPerfect;
};

inline constexpr int kCatalogueSize = 25;  // the 24 spells and "Exit"
inline constexpr int kSpellCount = kCatalogueSize - 1;

namespace spells {
constexpr bool kNoSave = true;
constexpr bool kSave = false;
constexpr bool kTimed = true;
constexpr bool kAtOnce = false;
constexpr Rolls none{};
}  // namespace spells

// By the spell's number. Rolls that a perfect cast doubles, halves or takes
// from the caster's level are the effect's to say; so is Evade's perfect
// "2 times a roll of 0 to 3".
// clang-format off
inline constexpr std::array<SpellRow, kCatalogueSize> kSpellCatalogue{{
    //  name                costText  save?            charged  paid             computer  on cast                 on perfect
    {"Regeneration",     "4",    spells::kNoSave, 4,  spells::kAtOnce, 0, {{3, 10}, {}},        {{3, 10}, {}}},
    {"Chain Lightning",  "7",    spells::kSave,   7,  spells::kAtOnce, 0, {{4, 13}, {2, 8}},    {{}, {5, 8}}},
    {"Drain",            "6",    spells::kSave,   6,  spells::kAtOnce, 0, {{4, 9}, {}},         {{5, 15}, {}}},
    {"Leech",            "6",    spells::kSave,   7,  spells::kAtOnce, 0, {{4, 8}, {}},         {{7, 11}, {}}},
    {"Bolt",             "2",    spells::kNoSave, 2,  spells::kAtOnce, 0, {{1, 8}, {}},         spells::none},
    {"Slow",             "2-8",  spells::kNoSave, 2,  spells::kTimed,  4, {{}, {1, 4}},         {{2, 7}, {1, 6}}},
    {"Backlash",         "7",    spells::kSave,   7,  spells::kAtOnce, 0, {{1, 5}, {}},         {{3, 10}, {}}},
    {"Lightning Strike", "7",    spells::kSave,   7,  spells::kAtOnce, 0, {{6, 20}, {}},        {{11, 20}, {}}},
    {"Protection",       "3-12", spells::kNoSave, 3,  spells::kTimed,  3, spells::none,         {{2, 5}, {}}},
    {"Spell Drain",      "8",    spells::kSave,   8,  spells::kAtOnce, 0, {{1, 4}, {}},         {{5, 10}, {}}},
    {"Ball Of Fire",     "7",    spells::kSave,   7,  spells::kAtOnce, 0, {{1, 20}, {}},        spells::none},
    {"Shield",           "2-8",  spells::kNoSave, 2,  spells::kTimed,  4, {{}, {1, 6}},         {{2, 7}, {1, 6}}},
    {"Transmute",        "1",    spells::kNoSave, 1,  spells::kAtOnce, 0, {{2, 10}, {}},        spells::none},
    {"Evade",            "2-8",  spells::kNoSave, 2,  spells::kTimed,  4, {{}, {3, 6}},         {{0, 3}, {}}},
    {"Stop",             "9",    spells::kSave,   9,  spells::kAtOnce, 0, {{1, 3}, {2, 6}},     {{2, 4}, {4, 7}}},
    {"Reflect",          "10",   spells::kSave,   10, spells::kAtOnce, 0, {{1, 6}, {}},         {{5, 10}, {}}},
    {"Magic Flares",     "9",    spells::kSave,   9,  spells::kAtOnce, 0, {{1, 6}, {}},         {{3, 10}, {}}},
    {"Diffuse",          "2-8",  spells::kNoSave, 2,  spells::kTimed,  2, spells::none,         {{6, 10}, {}}},
    {"Immune",           "2-8",  spells::kNoSave, 2,  spells::kTimed,  3, spells::none,         {{1, 8}, {}}},
    {"Wind",             "4",    spells::kNoSave, 4,  spells::kAtOnce, 0, {{1, 3}, {}},         spells::none},
    {"Sacrifice",        "3",    spells::kNoSave, 4,  spells::kAtOnce, 0, {{6, 10}, {}},        spells::none},
    {"Fire Wall",        "3-12", spells::kNoSave, 3,  spells::kTimed,  4, {{}, {1, 6}},         {{3, 7}, {}}},
    {"Depress",          "4",    spells::kNoSave, 4,  spells::kAtOnce, 0, {{1, 4}, {}},         {{6, 10}, {}}},
    {"Smoke",            "3",    spells::kNoSave, 3,  spells::kAtOnce, 0, {{}, {1, 5}},         {{}, {1, 5}}},
    {"Exit",             " ",    spells::kNoSave, 0,  spells::kAtOnce, 0, spells::none,         spells::none},
}};
// clang-format on

constexpr std::size_t numberOf(Spell spell) { return static_cast<std::size_t>(spell); }
constexpr const SpellRow& rowOf(Spell spell) { return kSpellCatalogue[numberOf(spell)]; }
constexpr std::string_view spellName(Spell spell) { return rowOf(spell).name; }

// The number at the start of a cost text, which the menu lists a spell by:
// "2-8" is 2, " " is 0.
constexpr int costValue(std::string_view costText) {
    int value = 0;
    for (char ch : costText) {
        if (ch < '0' || ch > '9') break;
        value = value * 10 + (ch - '0');
    }
    return value;
}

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
