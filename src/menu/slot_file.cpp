#include "menu/slot_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <optional>
#include <system_error>

#include "console/prompt.h"
#include "core/records/game.h"
#include "core/records/numtext.h"
#include "data/items.h"
#include "data/scramble.h"

namespace zem {

namespace {

// Far more than fourteen items can ever need; anything larger is not a slot.
constexpr std::uintmax_t kLargestSlotFile = 64 * 1024;

// The items of a slot file, in their order.
enum Item {
    kName, kClass, kLevel, kHp, kSp, kToHit, kToSave,
    kToCast, kInit, kMelee, kMissile, kSpells, kExp, kExpNext
};

bool printable(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char ch) { return ch >= 32 && ch <= 126; });
}

// A number item read as the data file's numbers are; nothing when it lies
// outside the 16-bit range.
std::optional<Int> numberItem(const std::string& text) {
    const long long value = roundHalfEven(numberValue(text));
    if (value < -32768 || value > 32767) return std::nullopt;
    return static_cast<Int>(value);
}

// The fourteen items unscrambled; nothing when the file is short or holds a
// character that was never scrambled.
std::optional<std::array<std::string, kSlotItemCount>> slotItems(std::string contents) {
    ItemReader reader(std::move(contents));
    std::array<std::string, kSlotItemCount> items;
    for (std::string& item : items) {
        const auto stored = reader.next();
        if (!stored) return std::nullopt;
        auto plain = unscrambleText(*stored);
        if (!plain || !printable(*plain)) return std::nullopt;
        item = std::move(*plain);
    }
    return items;
}

// The last class whose name matches counts; 0 when none does.
Int classNamed(const GameState& state, const std::string& name) {
    Int found = 0;
    const int count = std::clamp<int>(state.classCount, 0, kMaxClasses);
    for (int c = 1; c <= count; ++c) {
        if (state.classes[c].className.trimmed() == trimBlanks(name)) found = static_cast<Int>(c);
    }
    return found;
}

// Whether a record is a character the game can play: a known class, weapon
// positions inside its list, and values the game itself would have written.
bool usable(const GameState& state, const SlotRecord& r) {
    if (r.classId == 0 || r.name.size() > kMaxLineLength) return false;
    const int items = std::clamp<int>(state.itemCount[r.classId], 0, kMaxItems);
    const auto inList = [items](Int position) { return position >= 1 && position <= items; };
    return inList(r.meleeWeapon) && inList(r.missileWeapon) && r.level >= 0 && r.hp > 0 && r.exp >= 0 &&
           r.expNext > 0;
}

std::optional<SlotRecord> recordFrom(const GameState& state, const std::array<std::string, kSlotItemCount>& items) {
    SlotRecord r;
    r.name = items[kName];
    r.className = items[kClass];
    r.levelItem = items[kLevel];
    r.spells = items[kSpells];
    r.classId = classNamed(state, items[kClass]);
    const std::pair<Item, Int*> numbers[] = {{kLevel, &r.level},   {kHp, &r.hp},         {kSp, &r.sp},
                                             {kToHit, &r.toHit},   {kToSave, &r.toSave}, {kToCast, &r.toCast},
                                             {kInit, &r.init},     {kMelee, &r.meleeWeapon},
                                             {kMissile, &r.missileWeapon},               {kExp, &r.exp},
                                             {kExpNext, &r.expNext}};
    for (const auto& [item, field] : numbers) {
        const auto value = numberItem(items[item]);
        if (!value) return std::nullopt;
        *field = *value;
    }
    return r;
}

std::string quotedLine(std::string_view item) { return "\"" + scrambleText(item) + "\"\r\n"; }

bool writeEverything(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

bool renameOver(const std::filesystem::path& from, const std::filesystem::path& to) {
    return ::rename(from.c_str(), to.c_str()) == 0;
}

// The rename itself reaches the disk once the folder is flushed too.
void flushFolder(const std::filesystem::path& folder) {
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

std::string slotFileName(int slot) { return "zem.sv" + std::to_string(slot); }

std::filesystem::path slotPath(const Game& game, int slot) { return game.folder / slotFileName(slot); }

SlotReading readSlot(const GameState& state, const std::filesystem::path& path) {
    std::error_code error;
    const auto status = std::filesystem::status(path, error);
    if (status.type() == std::filesystem::file_type::not_found) return {SlotState::Empty, {}};
    const SlotReading damaged{SlotState::Damaged, {}};
    if (error || status.type() != std::filesystem::file_type::regular) return damaged;
    const auto size = std::filesystem::file_size(path, error);
    if (error || size > kLargestSlotFile) return damaged;
    auto contents = readWholeFile(path.string());
    if (!contents) return damaged;
    const auto items = slotItems(std::move(*contents));
    if (!items) return damaged;
    const auto record = recordFrom(state, *items);
    if (!record) return damaged;
    // An empty name with no hit points is a slot that holds no character.
    if (record->name.empty() && record->hp <= 0) return {SlotState::Empty, {}};
    if (!usable(state, *record)) return damaged;
    return {SlotState::Holding, *record};
}

std::string slotLine(int slot, const SlotReading& reading, SlotLineForm form) {
    const std::string number = std::to_string(slot) + " - ";
    switch (reading.state) {
        case SlotState::Empty:
            return number + "(empty)";
        case SlotState::Damaged:
            return number + "(damaged)";
        case SlotState::Holding:
            break;
    }
    const SlotRecord& r = reading.record;
    return number + r.name + " (" + trimBlanks(r.className) + (form == SlotLineForm::Save ? " lvl" : " lvl ") +
           r.levelItem + ")";
}

SlotRecord recordOf(Game& game, int who) {
    const Combatant& c = game.fighter(who);
    SlotRecord r;
    const std::string& name = game.nameOf(who);
    r.name = name.substr(std::min(name.find_first_not_of(' '), name.size()));
    const bool known = c.classId >= 0 && c.classId <= kMaxClasses;
    r.className = known ? game.state.classes[c.classId].className.full() : Name150().full();
    r.classId = c.classId;
    r.level = c.level;
    r.levelItem = numberText(c.level);
    r.hp = c.hp;
    r.sp = c.sp;
    r.toHit = c.toHit;
    r.toSave = c.toSave;
    r.toCast = c.toCast;
    r.init = c.init;
    r.meleeWeapon = c.meleeWeapon;
    r.missileWeapon = c.missileWeapon;
    r.spells = c.spells.full();
    r.exp = c.exp;
    r.expNext = c.expNext;
    return r;
}

std::string slotFileText(const SlotRecord& r) {
    std::string text = quotedLine(r.name) + quotedLine(Name150(r.className).full());
    for (Int value : {r.level, r.hp, r.sp, r.toHit, r.toSave, r.toCast, r.init, r.meleeWeapon, r.missileWeapon}) {
        text += quotedLine(numberText(value));
    }
    text += quotedLine(SpellText(r.spells).full());
    text += quotedLine(numberText(r.exp)) + quotedLine(numberText(r.expNext));
    return text;
}

void putIntoCombatant(Game& game, int who, const SlotRecord& r) {
    Combatant& c = game.fighter(who);
    game.nameOf(who) = r.name;
    c.classId = r.classId;
    c.level = r.level;
    c.hp = r.hp;
    c.sp = r.sp;
    c.toHit = r.toHit;
    c.toSave = r.toSave;
    c.toCast = r.toCast;
    c.init = r.init;
    c.meleeWeapon = r.meleeWeapon;
    c.missileWeapon = r.missileWeapon;
    c.spells = r.spells;
    c.exp = r.exp;
    c.expNext = r.expNext;
}

SlotStorage systemStorage() { return {writeEverything, renameOver}; }

bool writeSlotFile(const std::filesystem::path& path, const std::string& contents, const SlotStorage& storage) {
    std::filesystem::path temporary = path;
    temporary += ".new";
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    bool written = storage.writeAll(fd, contents) && ::fsync(fd) == 0;
    written = ::close(fd) == 0 && written;
    if (!written || !storage.replace(temporary, path)) {
        ::unlink(temporary.c_str());
        return false;
    }
    flushFolder(path.parent_path());
    return true;
}

}  // namespace zem
