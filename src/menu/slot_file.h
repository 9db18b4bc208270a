#pragma once
// One saved-game slot file: fourteen items, each a double quote, the item
// scrambled, a double quote and CR LF. Reading checks that the game can use
// what it finds; writing replaces the file in one step or not at all.

#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "core/records/state.h"
#include "data/file_write.h"

namespace zem {

class Game;

inline constexpr int kSlotCount = 3;
inline constexpr int kSlotItemCount = 14;
// Far more than fourteen items can ever need; anything larger is not a slot,
// for the game and for zem-data alike.
inline constexpr std::size_t kLargestSlotFile = 64 * 1024;

// The name of slot k's file (1 to 3): "zem.sv1" to "zem.sv3".
std::string slotFileName(int slot);
// The file of slot k in the game's folder.
std::filesystem::path slotPath(const Game& game, int slot);

// A character as a slot file holds it: the texts and numbers of its items.
struct SlotRecord {
    std::string name;
    std::string className;
    std::string levelItem;  // the level as written, for the slot line
    Int classId = 0;
    Int level = 0;
    Int hp = 0;
    Int sp = 0;
    Int toHit = 0;
    Int toSave = 0;
    Int toCast = 0;
    Int init = 0;
    Int meleeWeapon = 0;
    Int missileWeapon = 0;
    std::string spells;
    Int exp = 0;
    Int expNext = 0;
};

enum class SlotState {
    Empty,    // no file, or a file whose name item is empty
    Damaged,  // unreadable, short, or holding what the game cannot use
    Holding,  // a character that can be loaded
};

struct SlotReading {
    SlotState state = SlotState::Empty;
    SlotRecord record;  // filled when the slot holds a character
};

// Reads and checks a slot file against the classes the game has loaded.
SlotReading readSlot(const GameState& state, const std::filesystem::path& path);

// A reason, on its line of the slot file, why the game cannot load it.
struct SlotFinding {
    int line = 0;
    std::string message;
};

struct SlotCheck {
    SlotState state = SlotState::Empty;
    SlotRecord record;                  // filled when the slot holds a character
    std::vector<SlotFinding> findings;  // why it is damaged
};

// Checks a slot file's contents; the class and the weapon positions only
// when the classes of a data file are given.
SlotCheck checkSlotText(const GameState* classes, std::string contents);

// The slot's line in a dialog: "1 - Bob (Mage lvl 3)" when saving, with
// " lvl " before the level item when loading ("1 - Bob (Mage lvl  3)").
enum class SlotLineForm { Save, Load };
std::string slotLine(int slot, const SlotReading& reading, SlotLineForm form);

// The record of combatant `who` as it is saved.
SlotRecord recordOf(Game& game, int who);

// The fourteen lines of a slot file holding the record.
std::string slotFileText(const SlotRecord& record);

// Puts a loaded record into combatant `who`.
void putIntoCombatant(Game& game, int who, const SlotRecord& record);

// How bytes reach the disk (data/file_write.h); a test can make a step fail
// or hold it.
using SlotStorage = FileStorage;
SlotStorage systemStorage();

// Writes the slot through a temporary file of this save's own ("zem.svK.new."
// with the process and a number), created exclusively and never through a
// link, flushed to the disk and renamed over the slot file; the stale
// temporary files of games that were killed go first. On failure the old
// slot file is as it was and the temporary file is gone; the result is the
// system's reason, empty when the save took place.
std::error_code writeSlotFile(const std::filesystem::path& path, const std::string& contents,
                              const SlotStorage& storage = systemStorage());

}  // namespace zem
