// Slot files and the save and load dialogs: the format, round trips, crafted
// or damaged slots, interrupted saves.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <iostream>
#include <semaphore>
#include <thread>

#include "core/records/game.h"
#include "data/items.h"
#include "data/loader.h"
#include "data/scramble.h"
#include "menu/slot_file.h"
#include "menu/slots.h"
#include "test_data_support.h"
#include "test_menu_fixture.h"

namespace zem {
namespace {

using menutest::MenuGame;
namespace fs = std::filesystem;

// Drives the real save and load dialogs with queued key presses, then checks three things: the
// screen rows, the slot file's bytes and the game's state. The helpers build slot text in the file
// format and plant it in a game's folder, so a test can start from a valid, empty or damaged slot
// and compare afterwards. In most tests the keys must be queued before the dialog is called, as
// the dialog consumes them while it runs. Tests of failing or overlapping saves pass their own
// write and replace functions to the save dialog, and others plant obstacles in the folder. Each
// fixture starts with its own folder and screen, so a second one stands for another run of the
// game.
constexpr int kWhite = Screen::kWhite;
constexpr int kGrey = Screen::kLightGrey;

// Gives a marker text instead of failing when the path is missing or is not a regular file, so a
// comparison with expected bytes simply mismatches. The size limit is the one for data files.
std::string contentsOf(const fs::path& path) {
    const FileReading reading = readRegularFile(path, kLargestDataFile);
    return reading.outcome == FileReading::Read ? reading.contents : "<no file>";
}

// Binary mode keeps CR LF as the two bytes given. The stream is a temporary, so the file is
// flushed and closed at the end of the statement and can be read by the next one.
void writeRaw(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// Only the item itself is scrambled; the quotes and the CR LF around it stay plain, which is why a
// test can swap a scrambled character by its position in the line.
std::string quoted(const std::string& item) { return "\"" + scrambleText(item) + "\"\r\n"; }

// A slot file from readable items, written as the game writes them.
std::string slotOf(const std::vector<std::string>& items) {
    std::string text;
    for (const std::string& item : items) text += quoted(item);
    return text;
}

// The fourteen items of a valid slot in file order: name, class, level, hit points, spell points,
// to hit, to save, to cast, init, melee and missile position, spells, experience, next level.
// Tests change one item by index, so this order must match what the save writes. A number that is
// not negative carries a leading blank where a minus sign would stand.
std::vector<std::string> mageItems() {
    return {"Bob", "Mage", " 3", " 14", " 9", " 15", " 12", " 10", " 6", " 1", " 2", " Bolt Slow", " 250", " 480"};
}

// The slot file the game ships with: no character.
std::string shippedEmptySlot() {
    // Fourteen items again, so the count alone does not mark the slot as damaged: the blank name
    // together with 0 hit points is what makes it empty. Nine zeros stand between the class and
    // the spells, two after them.
    return slotOf({"", std::string(150, ' '), " 0", " 0", " 0", " 0", " 0", " 0", " 0", " 0", " 0",
                   std::string(300, ' '), " 0", " 0"});
}

// Values differ from those of mageItems (level 12 against 3, 31 hit points against 14), so a row
// or a field shows which of the two characters it came from. The to-hit value of -1 covers a
// number written without a leading blank.
void giveMage(MenuGame& m, int who, const std::string& name) {
    m.game.nameOf(who) = name;
    Combatant& c = m.game.fighter(who);
    c.classId = 2;
    c.level = 12;
    c.hp = 31;
    c.sp = 22;
    c.toHit = -1;
    c.toSave = 11;
    c.toCast = 9;
    c.init = 6;
    c.meleeWeapon = 1;
    c.missileWeapon = 2;
    c.spells = " Bolt Slow Ball Of Fire";
    c.exp = 3001;
    c.expNext = 32000;
    c.maxHp = 40;  // not part of a slot
}

// The temporary files of saves left in the folder (none once a save ends).
std::vector<std::string> temporaryFilesIn(const fs::path& folder) {
    // The order of a folder listing is unspecified, so callers compare against at most one
    // expected name.
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        // Matches the text anywhere in the name, since a process id and a number follow it, as in
        // "zem.sv2.new.<id>.1".
        if (name.find(".new") != std::string::npos) names.push_back(name);
    }
    return names;
}
using Names = std::vector<std::string>;

// Splits a slot file back into readable items. One that cannot be unscrambled becomes a marker
// instead of being dropped, so the number of items and their positions stay true.
std::vector<std::string> itemsOf(const std::string& contents) {
    ItemReader reader(contents);
    std::vector<std::string> items;
    while (auto item = reader.next()) items.push_back(unscrambleText(*item).value_or("<not scrambled>"));
    return items;
}

TEST(SaveDialog, WritesFourteenQuotedScrambledLinesAndShowsTheNewSlotLine) {
    MenuGame m;
    giveMage(m, 1, "  Bob ");
    // Slot 1 is filled, slot 3 holds the shipped empty text and slot 2 has no file, so one listing
    // shows a character and both kinds of empty slot.
    writeRaw(slotPath(m.game, 1), slotOf(mageItems()));
    writeRaw(slotPath(m.game, 3), shippedEmptySlot());
    m.keys.press("2");
    saveDialog(m.game);

    // The listing is taken from a recorded shot because the final screen already has the new line
    // written over row 4.
    const Screen* listing = m.firstShotWith(8, "Save? 2");
    ASSERT_NE(listing, nullptr);
    EXPECT_EQ(menutest::trimmedRow(*listing, 1), "Player 1 - Save");
    EXPECT_EQ(menutest::trimmedRow(*listing, 2), "");
    EXPECT_EQ(menutest::trimmedRow(*listing, 3), "1 - Bob (Mage lvl 3)");
    EXPECT_EQ(menutest::trimmedRow(*listing, 4), "2 - (empty)") << "a missing slot file is an empty slot";
    EXPECT_EQ(menutest::trimmedRow(*listing, 5), "3 - (empty)");
    EXPECT_EQ(menutest::trimmedRow(*listing, 6), "4 - Exit");
    EXPECT_EQ(menutest::trimmedRow(*listing, 7), "");
    // The digit in column 1 is white and the text from column 3 on is grey, for the Exit row as
    // well as for the slots. Slot k stands on row k + 2 in this dialog.
    for (int r = 3; r <= 6; ++r) {
        EXPECT_EQ(listing->cell(r, 1).colour, kWhite);
        EXPECT_EQ(listing->cell(r, 3).colour, kGrey);
    }

    const std::string contents = contentsOf(slotPath(m.game, 2));
    const std::vector<std::string> items = itemsOf(contents);
    ASSERT_EQ(items.size(), 14u);
    EXPECT_EQ(items[0], "Bob ") << "leading blanks go, trailing ones stay";
    EXPECT_EQ(items[1], Name150("Mage").full());
    EXPECT_EQ(items[2], " 12");
    EXPECT_EQ(items[3], " 31");
    // A negative number has its minus sign where the others have a blank.
    EXPECT_EQ(items[5], "-1");
    EXPECT_EQ(items[11], SpellText(" Bolt Slow Ball Of Fire").full());
    EXPECT_EQ(items[12], " 3001");
    EXPECT_EQ(items[13], " 32000");
    // Building the file again from its unscrambled items and comparing all bytes shows that
    // nothing stands before, between or after the fourteen lines.
    std::string expected;
    for (const std::string& item : items) expected += quoted(item);
    EXPECT_EQ(contents, expected) << "each line: quote, scrambled item, quote, CR LF";

    // The new line over the old one, shown for four thirds of a second.
    EXPECT_EQ(m.row(4), "2 - Bob  (Mage lvl 12)");
    // Needed before the next line, as back() on an empty list is undefined. The last wait is the
    // pause after the new line is shown.
    ASSERT_FALSE(m.clock.waits.empty());
    const auto [from, until] = m.clock.waits.back();
    // Four thirds of a second is 1,333,333.3 microseconds, rounded up to a whole one.
    EXPECT_EQ(until - from, Micros{1'333'334});
    EXPECT_EQ(temporaryFilesIn(m.game.folder), Names{});
}

TEST(SaveDialog, TheNewSlotLineLeavesLongerOldTextStanding) {
    MenuGame m;
    std::vector<std::string> long_ = mageItems();
    long_[0] = "Bartholomew the Long";
    writeRaw(slotPath(m.game, 1), slotOf(long_));
    giveMage(m, 1, "Al");
    m.keys.press("1");
    saveDialog(m.game);
    const std::string old = "1 - Bartholomew the Long (Mage lvl 3)";
    const std::string fresh = "1 - Al (Mage lvl 12)";
    // The dialog writes over the row without clearing it. The new line has 20 characters and the
    // old one 37, so the last 17 remain and the row reads "1 - Al (Mage lvl 12)Long (Mage lvl 3)".
    EXPECT_EQ(m.row(3), fresh + old.substr(fresh.size()));
}

TEST(SaveDialog, RefusesTheComputerAndACharacterWithoutHitPoints) {
    struct Case {
        std::string name;
        Int hp;
        bool saved;
    };
    // The name is compared without its outer blanks but with its case, so "  Computer " is refused
    // and "computer" is saved. Hit points must be above 0, which both 0 and -4 fail.
    for (const Case& k : {Case{"Computer", 5, false}, Case{"  Computer ", 5, false}, Case{"computer", 5, true},
                          Case{"Ann", 0, false}, Case{"Ann", -4, false}}) {
        MenuGame m;
        giveMage(m, 2, k.name);
        m.game.fighter(2).hp = k.hp;
        // The dialog saves the character of the player whose turn it is, here the second one.
        m.s.turnPlayer = 2;
        // A refused save returns before it asks for a slot, so no key is queued for it.
        if (k.saved) m.keys.press("1");
        saveDialog(m.game);
        EXPECT_EQ(fs::exists(slotPath(m.game, 1)), k.saved) << k.name << " " << k.hp;
        if (!k.saved) {
            EXPECT_EQ(m.row(1), "") << "nothing is shown";
            EXPECT_TRUE(m.display.shots.empty());
        }
    }
}

TEST(SaveDialog, ExitSavesNothing) {
    MenuGame m;
    giveMage(m, 1, "Ann");
    // The entry after the three slots is Exit, so 4 is a valid answer that names no slot.
    m.keys.press("4");
    saveDialog(m.game);
    for (int k = 1; k <= 3; ++k) EXPECT_FALSE(fs::exists(slotPath(m.game, k)));
}

TEST(SlotFiles, SaveThenLoadGivesBackEveryField) {
    MenuGame m;
    giveMage(m, 1, " Cy  ");
    m.keys.press("3");
    saveDialog(m.game);
    const std::string saved = contentsOf(slotPath(m.game, 3));

    MenuGame n;  // another run of the game
    // With one character already loaded, the next load goes to player 2. This also shows that a
    // character saved by player 1 can be loaded into the other place.
    n.s.loadedCount = 1;
    n.game.screen.setRegion(2, 28);
    // A value the saved character does not have (its maximum is 40), so the check below can tell
    // an untouched field from a copied one.
    n.game.fighter(2).maxHp = 7;
    n.keys.press("3");
    // The two fixtures have separate folders, so the bytes are carried over by hand.
    writeRaw(slotPath(n.game, 3), saved);
    loadDialog(n.game);
    const Combatant& a = m.game.fighter(1);
    const Combatant& b = n.game.fighter(2);
    EXPECT_EQ(n.s.loadedCount, 2);
    // The leading blank was lost when saving; the two trailing ones survive the whole round trip.
    EXPECT_EQ(n.game.nameOf(2), "Cy  ");
    EXPECT_EQ(b.classId, a.classId);
    EXPECT_EQ(b.level, a.level);
    EXPECT_EQ(b.hp, a.hp);
    EXPECT_EQ(b.sp, a.sp);
    EXPECT_EQ(b.toHit, a.toHit);
    EXPECT_EQ(b.toSave, a.toSave);
    EXPECT_EQ(b.toCast, a.toCast);
    EXPECT_EQ(b.init, a.init);
    EXPECT_EQ(b.meleeWeapon, a.meleeWeapon);
    EXPECT_EQ(b.missileWeapon, a.missileWeapon);
    EXPECT_EQ(b.spells.full(), a.spells.full());
    EXPECT_EQ(b.exp, a.exp);
    EXPECT_EQ(b.expNext, a.expNext);
    EXPECT_EQ(b.maxHp, 7) << "not stored, not loaded";
    EXPECT_EQ(contentsOf(slotPath(n.game, 3)), saved) << "loading never changes a slot file";
}

TEST(LoadDialog, ListsTheSlotsWithTheLevelItemAfterABlank) {
    MenuGame m;
    m.game.screen.setRegion(2, 28);
    writeRaw(slotPath(m.game, 1), slotOf(mageItems()));
    writeRaw(slotPath(m.game, 2), shippedEmptySlot());
    // These three items are well formed and start like a character, so only their number makes the
    // slot damaged.
    writeRaw(slotPath(m.game, 3), slotOf({"Zed", "Fighter", " 1"}));
    m.keys.press("4");
    loadDialog(m.game);
    EXPECT_EQ(m.row(1), "");
    EXPECT_EQ(m.row(2), "Load 1P saved game");
    // Two blanks before the 3: this dialog prints the level item as stored, " 3", after its own
    // blank, while the save dialog shows the number alone. Slot k stands on row k + 3 here, one
    // lower than when saving.
    EXPECT_EQ(m.row(4), "1 - Bob (Mage lvl  3)");
    EXPECT_EQ(m.row(5), "2 - (empty)");
    EXPECT_EQ(m.row(6), "3 - (damaged)") << "three items are not a character";
    EXPECT_EQ(m.row(7), "4 - Exit");
    EXPECT_EQ(m.row(9), "Load? 4");
    EXPECT_EQ(m.colourAt(4, 1), kWhite);
    EXPECT_EQ(m.colourAt(6, 1), kWhite);
    EXPECT_EQ(m.colourAt(6, 2), kGrey);
    EXPECT_EQ(m.s.loadedCount, 0);
}

TEST(LoadDialog, TwoLoadsFillPlayerOneThenPlayerTwo) {
    MenuGame m;
    m.game.screen.setRegion(2, 28);
    writeRaw(slotPath(m.game, 1), slotOf(mageItems()));
    m.keys.press("1");
    loadDialog(m.game);
    // The same slot may be loaded twice. The count of loaded characters, 0 and then 1, picks the
    // player to fill and the number in the title.
    m.keys.press("1");
    loadDialog(m.game);
    EXPECT_EQ(m.row(2), "Load 2P saved game");
    EXPECT_EQ(m.s.loadedCount, 2);
    EXPECT_EQ(m.game.nameOf(1), "Bob");
    EXPECT_EQ(m.game.nameOf(2), "Bob");
    EXPECT_EQ(m.game.fighter(2).spells.full(), SpellText(" Bolt Slow").full());
    EXPECT_EQ(m.game.fighter(2).missileWeapon, 2);
}

// Slots the game cannot play: listed as damaged, never loaded.
TEST(LoadDialog, AMissingShortOrCraftedSlotLoadsNothing) {
    struct Case {
        std::string what;
        std::string bytes;
    };
    // Changes a single item of an otherwise valid slot, so a case is refused for that item and for
    // nothing else.
    const auto with = [](std::size_t item, const std::string& value) {
        std::vector<std::string> items = mageItems();
        items[item] = value;
        return slotOf(items);
    };
    std::string unscrambled = slotOf(mageItems());
    // Position 0 is the opening quote, so position 1 is the first scrambled character of the name.
    unscrambled.replace(1, 1, "B");  // a character that was never scrambled
    std::vector<std::string> thirteen = mageItems();
    thirteen.pop_back();
    std::string cut = slotOf(mageItems());
    cut.resize(cut.size() / 2);
    // Several cases sit just past a limit: 33 characters where a name of 32 loads, -32769 where
    // -32768 is the lowest number. " 0000014" has the harmless value 14 and is refused for its
    // eight characters, while " 000480" with seven loads in a later test. An empty file counts as
    // damaged, unlike a missing one, which is an empty slot.
    const std::vector<Case> cases = {
        {"empty file", ""},
        {"cut in half", cut},
        {"thirteen items", slotOf(thirteen)},
        {"unscrambled character", unscrambled},
        {"control character", with(0, "Bo\tb")},
        {"unknown class", with(1, "Paladin")},
        {"melee position 0", with(9, " 0")},
        {"melee position past the list", with(9, " 3")},
        {"missile position past the list", with(10, " 26")},
        {"missile position negative", with(10, "-2")},
        {"negative level", with(2, "-1")},
        {"hit points past 16 bits", with(3, " 40000")},
        {"spell points past 16 bits", with(4, "-32769")},
        {"a huge number", with(12, " 99999999999999999999999")},
        {"no hit points", with(3, " 0")},
        {"next level at 0", with(13, " 0")},
        {"a name longer than can be typed", with(0, std::string(33, 'x'))},
        {"a level item thousands of characters long", with(2, " 3" + std::string(3000, ' '))},
        {"a level of 400 digits", with(2, " " + std::string(400, '9'))},
        {"a number item longer than the game writes", with(3, " 0000014")},
        {"a folder in its place", ""},
    };
    for (const Case& k : cases) {
        MenuGame m;
        const fs::path path = slotPath(m.game, 2);
        if (k.what == "a folder in its place") {
            // Creates the slot's path as a folder with something in it, so reading it as a regular
            // file fails.
            fs::create_directories(path / "inside");
        } else {
            writeRaw(path, k.bytes);
        }
        // The reader is checked directly as well as through the dialog, so a failure shows whether
        // the reading or the dialog's use of it went wrong.
        EXPECT_EQ(readSlot(m.s, path).state, SlotState::Damaged) << k.what;
        m.game.screen.setRegion(2, 28);
        // Marks player 1 with values no case contains. A load that copied some fields before it
        // found the bad one would change the name or the hit points.
        m.game.nameOf(1) = "Old";
        m.game.fighter(1).hp = 3;
        m.keys.press("2");
        loadDialog(m.game);
        EXPECT_EQ(m.row(5), "2 - (damaged)") << k.what;
        EXPECT_EQ(m.s.loadedCount, 0) << k.what;
        EXPECT_EQ(m.game.nameOf(1), "Old") << k.what;
        EXPECT_EQ(m.game.fighter(1).hp, 3) << k.what;
        // A folder has no contents to compare; contentsOf would give its marker instead of the
        // case's empty bytes.
        if (k.what != "a folder in its place") {
            EXPECT_EQ(contentsOf(path), k.bytes) << k.what;
        }
    }
}

TEST(LoadDialog, AnEmptyOrMissingSlotLoadsNothing) {
    for (const bool shipped : {true, false}) {
        MenuGame m;
        if (shipped) writeRaw(slotPath(m.game, 1), shippedEmptySlot());
        m.game.screen.setRegion(2, 28);
        // Makes player 2 the one a load would fill, so the name set below is what a wrong load
        // would overwrite.
        m.s.loadedCount = 1;
        m.game.nameOf(2) = "Kept";
        m.keys.press("1");
        loadDialog(m.game);
        EXPECT_EQ(m.row(4), "1 - (empty)");
        EXPECT_EQ(m.s.loadedCount, 1);
        EXPECT_EQ(m.game.nameOf(2), "Kept");
        EXPECT_EQ(fs::exists(slotPath(m.game, 1)), shipped) << "loading creates no file";
    }
}

TEST(SlotFiles, AnEmptyNameWithHitPointsIsStillACharacter) {
    MenuGame m;
    std::vector<std::string> items = mageItems();
    // The hit points decide here: an empty name with 14 of them is a character, whereas the
    // shipped slot has an empty name and 0. A name with 0 hit points is neither and counts as
    // damaged.
    items[0] = "";
    writeRaw(slotPath(m.game, 1), slotOf(items));
    EXPECT_EQ(readSlot(m.s, slotPath(m.game, 1)).state, SlotState::Holding);
}

// The longest items the game writes (and a number with a leading zero
// written by hand) still load.
TEST(SlotFiles, ItemsAsLongAsTheGameWritesThemLoad) {
    MenuGame m;
    std::vector<std::string> items = mageItems();
    // These are the limits themselves: a name of 32 characters and the highest and lowest 16-bit
    // numbers, each with its sign or blank in front.
    items[0] = std::string(32, 'x');
    items[4] = " 32767";
    items[5] = "-32768";
    items[13] = " 000480";
    writeRaw(slotPath(m.game, 1), slotOf(items));
    const SlotReading reading = readSlot(m.s, slotPath(m.game, 1));
    ASSERT_EQ(reading.state, SlotState::Holding);
    EXPECT_EQ(reading.record.sp, 32767);
    EXPECT_EQ(reading.record.toHit, -32768);
    EXPECT_EQ(reading.record.expNext, 480);
}

// What a data file may hold as a class's first threshold is what a slot
// holding a new character of that class may hold.
TEST(SlotFiles, AThresholdTheDataFileTakesIsOneTheSlotTakes) {
    for (const std::string threshold : {"-1", "0", "0.4", "1", "250"}) {
        GameState loaded;
        bool taken = true;
        // Only a FatalError counts as the loader's refusal; another exception escapes and fails
        // the test.
        try {
            loadGameDataText(loaded, test::packed(test::withLine(test::exampleLines(), 34, threshold)), "plyr.dat");
        } catch (const FatalError&) {
            taken = false;
        }
        MenuGame m;
        std::vector<std::string> items = mageItems();
        items[13] = threshold;
        writeRaw(slotPath(m.game, 1), slotOf(items));
        // Compares the two verdicts with each other, not with a fixed answer, so a change to one
        // rule without the other fails here. A slot refuses a next level of 0, for example, so the
        // loader has to refuse that threshold too.
        EXPECT_EQ(readSlot(m.s, slotPath(m.game, 1)).state == SlotState::Holding, taken) << threshold;
    }
}

TEST(SlotFiles, TheLastClassOfTheNameCountsAndNamesCompareTrimmed) {
    MenuGame m;
    // Class 2 is already called Mage, so this gives two classes one name. The blanks differ on
    // purpose, two here and one in the slot's item, so they match only when both are trimmed. The
    // higher index wins, giving 3.
    m.s.classes[3].className = "  Mage";
    m.s.itemCount[3] = 4;
    std::vector<std::string> items = mageItems();
    items[1] = Name150(" Mage").full();
    writeRaw(slotPath(m.game, 1), slotOf(items));
    const SlotReading reading = readSlot(m.s, slotPath(m.game, 1));
    ASSERT_EQ(reading.state, SlotState::Holding);
    EXPECT_EQ(reading.record.classId, 3);
}

// A save that stops before its rename leaves the slot as it was.
TEST(SaveDialog, AnInterruptedSaveLeavesTheOldSlotWhole) {
    const SlotStorage real = systemStorage();
    struct Case {
        std::string what;
        SlotStorage storage;
        std::string reason;
    };
    // A storage is a pair of functions, one that writes the bytes to an open file and one that
    // puts the finished file in the slot's place. Each case breaks one and keeps the real other.
    // The second really writes half the bytes before it reports the error, so a torn temporary
    // file exists and has to be removed.
    const std::vector<Case> cases = {
        {"the rename fails",
         {real.writeAll, [](const fs::path&, const fs::path&) { return std::make_error_code(std::errc::read_only_file_system); }},
         "Read-only file system"},
        {"the disk fills half-way",
         {[real](int fd, std::string_view bytes) {
              real.writeAll(fd, bytes.substr(0, bytes.size() / 2));
              return std::make_error_code(std::errc::no_space_on_device);
          },
          real.replace},
         "No space left on device"},
    };
    for (const Case& k : cases) {
        MenuGame m;
        const std::string old = slotOf(mageItems());
        writeRaw(slotPath(m.game, 1), old);
        giveMage(m, 1, "Ann");
        m.keys.press("1");
        saveDialog(m.game, k.storage);
        EXPECT_EQ(contentsOf(slotPath(m.game, 1)), old) << k.what;
        EXPECT_EQ(temporaryFilesIn(m.game.folder), Names{}) << k.what;
        // The slot's line still shows the old character, and the error goes to rows 9 and 10 below
        // the listing. The message stays for the same time as a successful save's line.
        EXPECT_EQ(m.row(3), "1 - Bob (Mage lvl 3)") << k.what;
        EXPECT_EQ(m.row(9), "Could not save into zem.sv1: " + k.reason) << k.what;
        EXPECT_EQ(m.row(10), "The slot is as it was.") << k.what;
        ASSERT_FALSE(m.clock.waits.empty());
        EXPECT_EQ(m.clock.waits.back().second - m.clock.waits.back().first, Micros{1'333'334}) << k.what;
    }
}

// The system's own reason, below the slot lines, and the game goes on.
TEST(SaveDialog, ASlotThatCannotBeReplacedSaysWhyAndTheGameGoesOn) {
    struct Case {
        std::string what;
        std::function<void(const fs::path& slot)> plant;
        std::string reason;
    };
    // The two fail at different steps. A file cannot be renamed over a folder, so the first save
    // gets as far as its replacement; without the write right on the folder, the second cannot
    // create its temporary file at all.
    const std::vector<Case> cases = {
        {"a folder in the slot's place", [](const fs::path& slot) { fs::create_directories(slot / "keep"); },
         "Is a directory"},
        {"a read-only folder",
         [](const fs::path& slot) { fs::permissions(slot.parent_path(), fs::perms::owner_read | fs::perms::owner_exec); },
         "Permission denied"},
    };
    for (const Case& k : cases) {
        // Permission bits do not stop the superuser, so the save would succeed and the expected
        // message would never come.
        if (k.what == "a read-only folder" && ::geteuid() == 0) {
            std::cout << "[ skipped  ] " << k.what << ": the superuser writes into any folder\n";
            continue;
        }
        MenuGame m;
        const fs::path slot = slotPath(m.game, 2);
        k.plant(slot);
        giveMage(m, 1, "Ann");
        m.keys.press("2");
        saveDialog(m.game);
        // Gives the owner the write right back, since files in a folder without it cannot be
        // removed.
        fs::permissions(m.game.folder, fs::perms::owner_all);
        EXPECT_EQ(m.row(9), "Could not save into zem.sv2: " + k.reason) << k.what;
        EXPECT_EQ(m.row(10), "The slot is as it was.") << k.what;
        // Not compared with one state, because the cases differ: the folder reads as damaged,
        // while the slot in the read-only folder has no file and so is empty.
        EXPECT_NE(readSlot(m.s, slot).state, SlotState::Holding) << k.what;
    }
}

// The process id of a game that is gone, as a killed game leaves it in the
// name of its temporary file.
long long goneProcess() {
    const pid_t child = ::fork();
    // Leaves with _exit so the child runs none of the test program's exit handlers and does not
    // flush its copy of buffered output. The wait that follows reaps the child; until then its
    // process id would still exist.
    if (child == 0) ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return child;
}

// Whatever stands where a save's temporary file would go is never written
// through: one left by a game that is gone is removed, one of a game that
// still runs is passed by for another name of the save's own.
TEST(SaveDialog, WritesOnlyIntoAFileItMadeItself) {
    struct Case {
        std::string what;
        std::function<void(const fs::path& temporary, const fs::path& other)> plant;
        bool removable;  // when its game is gone
    };
    // The plant function gets the temporary file's path and a second path that a link can point
    // to. A FIFO has no reader here, so a plain open for writing would hang the test. The folder
    // has something in it and cannot be unlinked, so it stays even when its game is gone.
    const std::vector<Case> cases = {
        {"a hard link to another file",
         [](const fs::path& temporary, const fs::path& other) {
             writeRaw(other, "keep me");
             fs::create_hard_link(other, temporary);
         },
         true},
        {"a symbolic link to another file",
         [](const fs::path& temporary, const fs::path& other) {
             writeRaw(other, "keep me");
             fs::create_symlink(other, temporary);
         },
         true},
        {"a symbolic link to nothing", [](const fs::path& temporary, const fs::path& other) { fs::create_symlink(other, temporary); }, true},
        {"a FIFO", [](const fs::path& temporary, const fs::path&) { ::mkfifo(temporary.c_str(), 0644); }, true},
        {"a torn file", [](const fs::path& temporary, const fs::path&) { writeRaw(temporary, "half"); }, true},
        {"a folder", [](const fs::path& temporary, const fs::path&) { fs::create_directories(temporary / "keep"); }, false},
    };
    for (const bool gone : {true, false}) {
        for (const Case& k : cases) {
            const std::string what = k.what + (gone ? " of a killed game" : " of a game that runs");
            MenuGame m;
            const fs::path slot = slotPath(m.game, 2);
            // For a running game the test's own process id is used, so the planted file takes a
            // name this very save could choose and the save has to move on to another. For a
            // killed game the id belongs to the child that has ended.
            const fs::path temporary = temporaryFileFor(slot, gone ? goneProcess() : ::getpid(), 1);
            const fs::path other = m.game.folder / "other";
            k.plant(temporary, other);
            // The link to nothing leaves this path absent. A save that wrote through the link
            // would create it, and the comparison after the save would show that.
            const std::string before = fs::exists(other) ? contentsOf(other) : "<none>";
            giveMage(m, 1, "Ann");
            m.keys.press("2");
            saveDialog(m.game);
            EXPECT_EQ(m.row(4), "2 - Ann (Mage lvl 12)") << what;
            EXPECT_EQ(fs::exists(other) ? contentsOf(other) : "<none>", before) << what;
            // Only an obstacle that belongs to a gone game and can be unlinked disappears;
            // otherwise the planted name remains, and nothing of the save's own does.
            const Names left = gone && k.removable ? Names{} : Names{temporary.filename().string()};
            EXPECT_EQ(temporaryFilesIn(m.game.folder), left) << what;
            // Had the save written into the planted hard link and renamed it, the slot would share
            // its file with the other path and the count would be 2.
            EXPECT_EQ(fs::hard_link_count(slot), 1u) << what;
        }
    }
}

// A killed game's temporary file is removed by the next save of its slot,
// unless someone holds it locked (a game this one cannot see, on another
// machine or in another process namespace); names of no save are left alone.
TEST(SaveDialog, TheNextSaveClearsAwayOnlyTheTemporaryFilesOfGamesThatAreGone) {
    MenuGame m;
    const fs::path slot = slotPath(m.game, 2);
    const long long gone = goneProcess();
    const fs::path stale = temporaryFileFor(slot, gone, 1);
    const fs::path locked = temporaryFileFor(slot, gone, 2);
    const fs::path running = temporaryFileFor(slot, 1, 1);  // init runs as long as the machine does
    const fs::path otherSlot = temporaryFileFor(slotPath(m.game, 3), gone, 1);
    // Near misses of the name pattern: no process id and number, no number, an id that is not
    // numeric, and one part too many. Their game cannot be told, so they stay even though two of
    // them carry the id of a gone process.
    const Names others = {"zem.sv2.new", "zem.sv2.new." + std::to_string(gone), "zem.sv2.new.x.1",
                          "zem.sv2.new." + std::to_string(gone) + ".1.2"};
    for (const fs::path& file : {stale, locked, running, otherSlot}) writeRaw(file, "half");
    for (const std::string& name : others) writeRaw(m.game.folder / name, "half");
    // The lock belongs to this open of the file, so the save conflicts with it even though it runs
    // in the same process. A descriptor opened for reading is enough for flock.
    const int holder = ::open(locked.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(::flock(holder, LOCK_EX), 0);

    giveMage(m, 1, "Ann");
    m.keys.press("2");
    saveDialog(m.game);
    EXPECT_EQ(m.row(4), "2 - Ann (Mage lvl 12)");
    EXPECT_FALSE(fs::exists(stale));
    // The file of slot 3 belongs to a gone game too, but this save clears only the leftovers of
    // slot 2.
    for (const fs::path& file : {locked, running, otherSlot}) EXPECT_TRUE(fs::exists(file)) << file;
    for (const std::string& name : others) EXPECT_TRUE(fs::exists(m.game.folder / name)) << name;

    ::close(holder);
    // Closing the descriptor released the lock, so the same file with the same gone process id can
    // now be removed.
    m.keys.press("2");
    saveDialog(m.game);
    EXPECT_FALSE(fs::exists(locked)) << "the lock's holder has let go";
    EXPECT_TRUE(fs::exists(running));
}

// Two games save into one slot of one folder at the same time, the first
// held between its write and its rename while the second makes its own
// temporary file, and the second held in its write until the first is done:
// neither touches the other's file, both say they saved (each listing the
// slot as its own save left it), and the slot holds the character of the
// save that finished last.
TEST(SaveDialog, TwoGamesSavingOneSlotAtOnceBothSaveAndTheLastOneHolds) {
    MenuGame first;
    MenuGame second;
    // The second game gives up its own folder and uses the first one's, so both save to the same
    // path. They also share one process id, which leaves the number in the temporary name to keep
    // their files apart.
    fs::remove_all(second.game.folder);
    second.game.folder = first.game.folder;
    giveMage(first, 1, "Ann");
    giveMage(second, 1, "Cid");
    second.game.fighter(1).level = 4;
    // The order they enforce: the first game writes, the second creates its file, the first
    // replaces the slot and shows its line, then the second writes and replaces.
    std::binary_semaphore firstWritten{0};
    std::binary_semaphore secondMade{0};
    std::binary_semaphore firstDone{0};
    std::binary_semaphore firstShown{0};
    const auto held = [](std::binary_semaphore& semaphore) {
        // The time limit turns a step that never comes into a failed test instead of a hang. The
        // failure is only recorded and the save goes on, so both threads still end and can be
        // joined.
        if (!semaphore.try_acquire_for(std::chrono::seconds(10))) ADD_FAILURE() << "a save never came";
    };
    const SlotStorage real = systemStorage();
    // The bytes are written before the signal, and the wait keeps the rename back until the second
    // game has its own temporary file. Both functions hand on the real result, so the dialog sees
    // an ordinary save.
    const SlotStorage firstStorage{[&](int fd, std::string_view bytes) {
                                       const std::error_code error = real.writeAll(fd, bytes);
                                       firstWritten.release();
                                       held(secondMade);
                                       return error;
                                   },
                                   [&](const fs::path& from, const fs::path& to) {
                                       const std::error_code error = real.replace(from, to);
                                       firstDone.release();
                                       return error;
                                   }};
    // Being called at all shows that the second temporary file is open, so the signal comes before
    // the write. The write then waits for the first game's rename.
    const SlotStorage secondStorage{[&](int fd, std::string_view bytes) {
                                        secondMade.release();
                                        held(firstDone);
                                        return real.writeAll(fd, bytes);
                                    },
                                    [&](const fs::path& from, const fs::path& to) {
                                        // The first game lists the slot it saved before this
                                        // save replaces it.
                                        held(firstShown);
                                        return real.replace(from, to);
                                    }};
    first.keys.press("2");
    second.keys.press("2");
    std::thread firstGame([&] {
        saveDialog(first.game, firstStorage);
        // Released only once the dialog has returned, when the first game has read the slot again
        // and drawn its line.
        firstShown.release();
    });
    // The second game starts only now, so the first one's temporary file is complete and still
    // waiting for its rename.
    held(firstWritten);
    std::thread secondGame([&] { saveDialog(second.game, secondStorage); });
    // Both threads use the fixtures and semaphores by reference, so they have to end before the
    // screens are read and before those locals are destroyed.
    firstGame.join();
    secondGame.join();

    EXPECT_EQ(first.row(4), "2 - Ann (Mage lvl 12)");
    EXPECT_EQ(first.row(9), "");
    EXPECT_EQ(second.row(4), "2 - Cid (Mage lvl 4)");
    EXPECT_EQ(second.row(9), "");
    const SlotReading slot = readSlot(first.s, slotPath(first.game, 2));
    ASSERT_EQ(slot.state, SlotState::Holding);
    // The second rename came last, so its character is in the slot, although both games reported
    // success.
    EXPECT_EQ(slot.record.name, "Cid");
    EXPECT_EQ(temporaryFilesIn(first.game.folder), Names{});
}

TEST(SaveDialog, SavingOverADamagedSlotReplacesIt) {
    MenuGame m;
    // One line without quotes is no valid slot, yet the save dialog still offers its place and the
    // save puts a complete file there.
    writeRaw(slotPath(m.game, 1), "garbage\r\n");
    giveMage(m, 1, "Ann");
    m.keys.press("1");
    saveDialog(m.game);
    EXPECT_EQ(m.row(3), "1 - Ann (Mage lvl 12)");
    EXPECT_EQ(readSlot(m.s, slotPath(m.game, 1)).state, SlotState::Holding);
}

}  // namespace
}  // namespace zem
