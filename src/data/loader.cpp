// plyr.dat loaded into the game's tables at start-up, or the program stopped
// with what is wrong with it.
#include "data/loader.h"

#include "core/records/game.h"
#include "data/data_check.h"
#include "data/data_file.h"
#include "data/items.h"

namespace zem {

namespace {

// Both fill functions turn the file's text into table numbers through this one step, so a piece is
// read the same way wherever it stands.
Int numberOf(std::string_view text) { return toInt(readNumber(text)); }

// Copies one class block into row c of the class tables, where c counts from 1. It checks no
// bounds itself: the caller must have put the file through checkDataFile first.
void fillClass(GameState& state, Int c, const ClassBlock& block) {
    ClassRecord& record = state.classes[c];
    record.className = block.name.text;
    // A range is a single item holding two numbers: piece 1 is its low end and piece 2 its high
    // end. Values with one number are read whole by the third helper.
    const auto low = [&](ClassValue v) { return numberOf(pieceOf(block.values[v].text, 1)); };
    const auto high = [&](ClassValue v) { return numberOf(pieceOf(block.values[v].text, 2)); };
    const auto number = [&](ClassValue v) { return numberOf(block.values[v].text); };
    record.toHitLow = low(kToHitRange);
    record.toHitHigh = high(kToHitRange);
    record.toSaveLow = low(kToSaveRange);
    record.toSaveHigh = high(kToSaveRange);
    record.toCastLow = low(kToCastRange);
    record.toCastHigh = high(kToCastRange);
    record.classInit = number(kInitNumber);
    record.spLow = low(kSpRange);
    record.spHigh = high(kSpRange);
    record.hpLow = low(kHpRange);
    record.hpHigh = high(kHpRange);
    record.hpPerLevel = number(kHpPerLevelNumber);
    record.spPerLevel = number(kSpPerLevelNumber);
    record.firstExpNext = number(kFirstExpNextNumber);

    // Items are stored from index 1, so the count is also the last index in use: three entries
    // fill 1 to 3, and index 0 is not written.
    state.itemCount[c] = static_cast<Int>(block.entries.size());
    for (std::size_t n = 0; n < block.entries.size(); ++n) {
        ClassItem& item = state.classItems[c][n + 1];
        item.itemName = pieceOf(block.entries[n].text, 1);
        item.itemKind = numberOf(pieceOf(block.entries[n].text, 2));
    }
    // The first spell item belongs to level 1, hence m + 1. The text is stored as it stands, since
    // spellsGainedAt trims it on each reading.
    for (std::size_t m = 0; m < block.spells.size(); ++m) state.classSpells[c][m + 1] = block.spells[m].text;
}

// A weapon's seven numbers share one item and are told apart only by their position, so the order
// of the pieces here must match the order in the file.
void fillWeapon(GameState& state, Int w, const WeaponBlock& block) {
    WeaponRecord& weapon = state.weapons[w];
    weapon.weaponName = block.name.text;
    const std::string& values = block.values.text;
    weapon.rollFloor = numberOf(pieceOf(values, 1));
    weapon.damageLow = numberOf(pieceOf(values, 2));
    weapon.damageHigh = numberOf(pieceOf(values, 3));
    weapon.critLow = numberOf(pieceOf(values, 4));
    weapon.critHigh = numberOf(pieceOf(values, 5));
    weapon.critMultiplier = numberOf(pieceOf(values, 6));
    weapon.attacks = numberOf(pieceOf(values, 7));
}

// The game's own words for a file it cannot read through, the line where it
// stopped, and what the player can do about it.
std::string unreadableFile(const ReadFailure& failure, bool empty, std::string_view fileName) {
    const std::string name(fileName);
    std::string where;
    if (failure.kind == ReadFailure::IllegalCharacter) {
        where = "line " + std::to_string(failure.line) + " is not scrambled: not a packed data file";
    } else if (empty) {
        where = "the file is empty";
    } else {
        where = "the file ends after line " + std::to_string(failure.line - 1) +
                ", before the end marker of the weapon list";
    }
    return failure.message() + ": " + name + " (" + where + ")\n" + "zem-data pack SOURCE " + name +
           " makes a data file from readable lines, one item a line; " + "zem-data check " + name +
           " says what is wrong with this one.";
}

}  // namespace

void loadGameDataText(GameState& state, std::string contents, std::string_view fileName) {
    // Noted before the contents are moved away, because the moved-from string can no longer tell
    // whether the file was empty.
    const bool empty = contents.empty();
    const DataFileText file = readDataFile(std::move(contents));
    if (file.failure) throw FatalError(unreadableFile(*file.failure, empty, fileName));
    // Only a file within the tables' capacity and the relations the game relies
    // on gets this far, so the tables below are never overrun.
    for (const DataFinding& finding : checkDataFile(file)) {
        // The first refused finding stops the load, while other findings pass without a word.
        // Nothing has been written to the state yet, so a refused file leaves the tables as they
        // were.
        if (finding.refused()) throw FatalError(onLine(fileName, finding.line, finding.message));
    }
    state.classCount = static_cast<Int>(file.classes.size());
    for (std::size_t c = 0; c < file.classes.size(); ++c) fillClass(state, static_cast<Int>(c + 1), file.classes[c]);
    state.weaponCount = static_cast<Int>(file.weapons.size());
    for (std::size_t w = 0; w < file.weapons.size(); ++w) fillWeapon(state, static_cast<Int>(w + 1), file.weapons[w]);
}

void loadGameData(Game& game) {
    // A data folder, when set, takes the place of the game's folder; the file is not looked for in
    // both.
    const std::filesystem::path& from = game.dataFolder.empty() ? game.folder : game.dataFolder;
    FileReading reading = readRegularFile(from / kDataFileName, kLargestDataFile);
    // Both failures throw, so only contents that were really read go on to the parser.
    switch (reading.outcome) {
        case FileReading::Missing: throw FatalError(std::string("File not found: ") + kDataFileName);
        case FileReading::Refused: throw FatalError(std::string(kDataFileName) + ": " + reading.reason);
        case FileReading::Read: break;
    }
    loadGameDataText(game.state, std::move(reading.contents), kDataFileName);
}

}  // namespace zem
