#pragma once
// Every table and counter of a running game. All numbers are 16-bit signed;
// index 0 of every table is never used (combatants 1 and 2, classes from 1).

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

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
using SpellText = FixedText<300>;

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

    // The spell menu's used keys, kept between menus so that listing the
    // spells needs no new memory once the game runs.
    std::string spellMenuKeys;

    // What the spell menu last worked out for a combatant: the catalogue
    // entries its spell text holds, one bit each, with the text they were
    // found in (a text changed since is read anew); and where its last
    // listing was kept, looked at first next time.
    struct SpellMenuMemo {
        std::array<char, SpellText::size()> spellText{};
        std::uint32_t known = 0;
        bool knownFilled = false;
        std::size_t listingPlace = 0;
    };
    std::array<SpellMenuMemo, 3> spellMenus{};  // combatants 1 and 2

    // Spell menus as listed, by the entries listed (one bit each): the same
    // entries always get the same keys and show the same rows, whoever
    // casts. A row is kept as its characters from column 1 to the end of its
    // last entry, blanks between entries, each with its colour.
    struct SpellListing {
        struct Row {
            std::array<char, 80> chars{};
            std::array<std::uint8_t, 80> colours{};
            std::size_t length = 0;
        };
        std::array<std::array<std::uint8_t, 2>, 25> keys{};  // per entry: first letter's position, letters
        std::array<Row, 9> rows{};                           // 25 entries, three to a row
        std::size_t rowCount = 0;
    };
    struct SpellListings {
        static constexpr std::size_t kKept = 16;
        std::array<std::uint32_t, kKept> listed{};  // none for a place not used yet (Exit is always listed)
        std::array<SpellListing, kKept> listings{};
        std::size_t next = 0;  // the place a new listing takes, each in turn
    };
    SpellListings spellListings{};

    // What the computer's choice found in a combatant's spell text (the spells
    // it names, one bit each in the choice's own numbering), with the text it
    // was found in: a text changed since is read anew.
    struct SpellChoiceMemo {
        std::array<char, SpellText::size()> spellText{};
        bool filled = false;
        std::uint32_t known = 0;
    };
    // What each category of the choice's tries makes of its draws, worked out
    // for the facts about both fighters that its rules compare and for the
    // spells the chooser knows, and kept for either combatant's later choices
    // that meet both again. A few such plans are kept for each category, by
    // a hash of what they were worked out for.
    struct SpellChoicePlan {
        std::uint32_t facts = 0;  // 0: none yet
        std::uint32_t known = 0;
        std::uint32_t sets = 0;   // the spells its draws make the candidate, one bit each
        std::array<std::uint8_t, 8> steps{};  // by the draw (1 to 6), the candidate it sets (none: the earlier stays)
        // By the draw, the spells a try chooses when its candidate is one
        // of them: those the caster knows, none when the draw abandons it.
        std::array<std::uint32_t, 8> wins{};
    };
    static constexpr std::size_t kSpellChoicePlans = 128;
    std::array<std::array<SpellChoicePlan, kSpellChoicePlans>, 5> spellChoicePlans{};  // categories 1 to 4
    std::array<SpellChoiceMemo, 3> spellChoices{};  // combatants 1 and 2
};

// The combatant who is not acting.
inline Int other(const GameState& state) { return state.turnPlayer == 1 ? 2 : 1; }

// The computer chooses for this combatant: combatant 2 of a one-player game.
bool computerPlays(const GameState& state, Int who);

// A spell is known when its name occurs anywhere in the spell text (so a
// combatant who knows "Spell Drain" also knows "Drain").
bool knowsSpell(const Combatant& combatant, std::string_view spellName);

}  // namespace zem
