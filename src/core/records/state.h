#pragma once
// Every table and counter of a running game. All numbers are 16-bit signed;
// index 0 of every table is never used (combatants 1 and 2, classes from 1).

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/records/spell_table.h"

namespace zem {

using Int = std::int16_t;

// Stores a wider result in a 16-bit value, saturating instead of wrapping.
// Inline: every change of points and every roll goes through it.
constexpr Int toInt(long long value) {
    constexpr long long low = -32768;
    constexpr long long high = 32767;
    return static_cast<Int>(value < low ? low : value > high ? high : value);
}

// A fixed-length text field: padded with blanks (or cut) on assignment,
// trimmed wherever it is compared or shown.
template <std::size_t N>
class FixedText {
public:
    FixedText() : text_(N, ' ') {}
    FixedText(std::string_view text) { assign(text); }  // NOLINT: a field takes a text
    FixedText& operator=(std::string_view text) {
        assign(text);
        return *this;
    }
    const std::string& full() const { return text_; }  // all N characters
    std::string trimmed() const;
    static constexpr std::size_t size() { return N; }
    friend bool operator==(const FixedText&, const FixedText&) = default;

private:
    void assign(std::string_view text) {
        text_.assign(text.substr(0, N));
        text_.resize(N, ' ');
    }
    std::string text_;
};

// Removes the blanks at both ends.
std::string trimBlanks(std::string_view text);

template <std::size_t N>
std::string FixedText<N>::trimmed() const {
    return trimBlanks(text_);
}

using Name150 = FixedText<150>;

// A combatant's spells: a 300-character text field, with the spells it
// names, found anew whenever the text is given.
class SpellText {
public:
    SpellText() = default;
    SpellText(std::string_view text) { assign(text); }  // NOLINT: a field takes a text
    SpellText& operator=(std::string_view text) {
        assign(text);
        return *this;
    }
    const std::string& full() const { return text_.full(); }
    std::string trimmed() const { return text_.trimmed(); }
    static constexpr std::size_t size() { return FixedText<300>::size(); }
    const KnownSpells& known() const { return known_; }
    friend bool operator==(const SpellText& a, const SpellText& b) { return a.text_ == b.text_; }

private:
    void assign(std::string_view text) {
        text_ = text;
        known_ = KnownSpells(text_.full());
    }
    FixedText<300> text_;
    KnownSpells known_;
};

struct Combatant {
    Int hp = 0;
    Int sp = 0;
    Int maxHp = 0;
    Int maxSp = 0;
    Int toHit = 0;
    Int level = 0;
    Int baseToHit = 0;
    Int baseToSave = 0;
    Int toSave = 0;
    Int toCast = 0;
    Int init = 0;
    Int statusShown = 0;  // 0 nothing, 1 hit points, 2 spell points, 3 both
    Int meleeWeapon = 0;
    Int missileWeapon = 0;
    Int classId = 0;
    SpellText spells;
    Int exp = 0;
    Int expNext = 0;
};

struct CombatEffects {
    Int slowRounds = 0;
    Int slowStrength = 0;
    Int evadeRounds = 0;
    Int evadeStrength = 0;
    Int flaresRounds = 0;
    Int diffuseRounds = 0;
    Int immuneRounds = 0;
    Int backlashRounds = 0;
    Int depressRounds = 0;
    Int shieldRounds = 0;
    Int shieldStrength = 0;
    Int reflectCharge = 0;
    Int stopRounds = 0;
    Int stopStrength = 0;
    Int chainCharge = 0;
    Int windRounds = 0;
    Int fireWallRounds = 0;
    Int fireWallStrength = 0;
    Int leechRounds = 0;
    Int regenRounds = 0;
    Int regenAmount = 0;
    Int protectionRounds = 0;
    Int spellDrainRounds = 0;
    Int smokeRounds = 0;
    Int smokeStrength = 0;
};

struct ClassRecord {
    Name150 className;
    Int toHitLow = 0;
    Int toHitHigh = 0;
    Int toCastLow = 0;
    Int toCastHigh = 0;
    Int toSaveLow = 0;
    Int toSaveHigh = 0;
    Int spLow = 0;
    Int spHigh = 0;
    Int hpLow = 0;
    Int hpHigh = 0;
    Int classInit = 0;
    Int hpPerLevel = 0;
    Int spPerLevel = 0;
    Int firstExpNext = 0;
};

struct ClassItem {
    Name150 itemName;
    Int itemKind = 0;  // 1 melee weapon, 2 missile weapon
};

// The seven numbers of a weapon: what a combatant carries into a battle.
struct EquippedWeapon {
    Int damageLow = 0;
    Int damageHigh = 0;
    Int critLow = 0;
    Int critHigh = 0;
    Int critMultiplier = 0;
    Int rollFloor = 0;
    Int attacks = 0;
    friend bool operator==(const EquippedWeapon&, const EquippedWeapon&) = default;
};

// A weapon of the data file: its seven numbers, then its name.
struct WeaponRecord : EquippedWeapon {
    Name150 weaponName;
};

inline constexpr int kMaxClasses = 3;
inline constexpr int kMaxItems = 25;
inline constexpr int kMaxWeapons = 25;
inline constexpr int kMaxSpellLevels = 15;
inline constexpr int kMaxTokens = 100;

struct GameState {
    GameState();

    std::array<Combatant, 3> combatant{};
    std::array<CombatEffects, 3> effects{};
    std::array<ClassRecord, kMaxClasses + 1> classes{};
    std::array<std::array<ClassItem, kMaxItems + 1>, kMaxClasses + 1> classItems{};
    std::array<Int, kMaxClasses + 1> itemCount{};
    std::array<std::array<std::string, kMaxSpellLevels + 1>, kMaxClasses + 1> classSpells{};
    std::array<WeaponRecord, kMaxWeapons + 1> weapons{};
    std::array<std::array<EquippedWeapon, 3>, 3> equipped{};  // [combatant][1 melee, 2 missile]
    std::array<std::string, 3> names{};

    std::vector<std::string> tokens;  // the split list, pieces from 1
    Int tokenCount = 0;

    Int turnPlayer = 0;
    Int playerCount = 0;
    Int range = 0;  // 1 close, 2 apart
    Int redoAction = 0;
    Int battleOver = 0;
    Int loadedCount = 0;
    Int lastHpMark = 0;
    Int lastSpMark = 0;
    Int classCount = 0;
    Int weaponCount = 0;

    // Set only by a benchmark or a test that lets the computer's rules play
    // combatant 1 as well; the game itself never sets it.
    bool computerPlaysBoth = false;
};

// The combatant who is not acting.
inline Int other(const GameState& state) { return state.turnPlayer == 1 ? 2 : 1; }

// The computer chooses for this combatant: combatant 2 of a one-player game.
bool computerPlays(const GameState& state, Int who);

// Hit points and spell points back at their maxima, as every way out of a
// battle leaves the fighters.
inline void restorePoints(Combatant& c) {
    c.hp = c.maxHp;
    c.sp = c.maxSp;
}

// A spell is known when its name occurs anywhere in the combatant's spell
// text (so a combatant who knows "Spell Drain" also knows "Drain").
inline bool knowsSpell(const Combatant& combatant, Spell spell) { return combatant.spells.known().has(spell); }
inline bool knowsSpell(const Combatant& combatant, std::string_view name) {
    return namesSpell(combatant.spells.full(), name);
}

}  // namespace zem
