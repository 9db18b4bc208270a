#pragma once
// The items of a data file, read in the game's order into blocks that still
// know their line numbers. Nothing is checked here beyond what reading needs,
// so the loader and the data tool see the same file the same way: the loader
// refuses what it cannot use, the tool reports everything it finds.

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zem {

// One item, unscrambled (separators as they stand), with its line.
struct DataItem {
    std::string text;
    int line = 0;
};

// The nine value items of a class block, in file order.
enum ClassValue {
    kToHitRange,
    kToSaveRange,
    kToCastRange,
    kInitNumber,
    kSpRange,
    kHpRange,
    kHpPerLevelNumber,
    kSpPerLevelNumber,
    kFirstExpNextNumber,
    kClassValueCount
};

struct ClassBlock {
    DataItem name;
    std::vector<DataItem> entries;  // "name~kind"
    int entriesEndLine = 0;         // the end marker of the item list
    std::vector<DataItem> spells;   // one item per level, from level 1
    std::array<DataItem, kClassValueCount> values{};
    int valueCount = 0;  // how many of the nine were there
    DataItem separator;  // as it stands, never unscrambled
};

struct WeaponBlock {
    DataItem name;
    DataItem values;  // seven pieces "rollFloor~damageLow~...~attacks"
};

// Why reading stopped before the weapon list's end marker.
struct ReadFailure {
    enum Kind { PastEnd, IllegalCharacter } kind = PastEnd;
    int line = 0;
    std::string message() const;  // the game's own words
};

struct DataFileText {
    std::vector<ClassBlock> classes;
    std::vector<WeaponBlock> weapons;
    int classListEndLine = 0;
    int weaponListEndLine = 0;
    std::optional<ReadFailure> failure;  // the blocks read up to it are kept
};

// Reads a data file's contents item by item; a class or weapon cut off by a
// failure is kept as far as it was read.
DataFileText readDataFile(std::string contents);

// The pieces of a text cut at every "~"; a final "~" ends the last piece
// rather than starting an empty one.
std::vector<std::string> splitPieces(std::string_view text);

// A number read the game's way: blanks skipped, sign, digits, fraction,
// rounded with halves to even; 0 when there is none. Not yet cut to 16 bits:
// a number far outside them, however many digits it has, is read as
// kFarOutsideSixteenBits (or its negative).
inline constexpr long long kFarOutsideSixteenBits = 1'000'000'000'000'000;
long long readNumber(std::string_view text);

// Piece n (from 1) of a text cut at "~"; empty when there is none.
std::string pieceOf(std::string_view text, std::size_t n);

}  // namespace zem
