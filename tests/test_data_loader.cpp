// Loading the data file: the example file, files cut short, damaged or too
// large for the tables, the numbers, refusals that stop the program.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <random>

#include "core/flow.h"
#include "core/records/game.h"
#include "data/loader.h"
#include "data/scramble.h"
#include "harness/headless.h"
#include "test_data_support.h"

namespace zem {
namespace {

using test::exampleLines;
using test::Lines;
using test::packed;
using test::withLine;
using test::withLinesBefore;
using test::withoutLine;

// Loads from memory, without touching the disk; the file name is passed along because the refusal
// messages begin with or contain it.
GameState loaded(const std::string& contents) {
    GameState state;
    loadGameDataText(state, contents, kDataFileName);
    return state;
}

// Takes readable lines and packs them first, so a test can name a data line by its number and
// change just that one.
GameState loaded(const Lines& lines) { return loaded(packed(lines)); }

// The message the program ends with, or "" when the file loads.
std::string refusal(const std::string& contents) {
    // Only FatalError is turned into text. Another exception type would escape and fail the test
    // instead of passing for a refusal.
    try {
        loaded(contents);
    } catch (const FatalError& error) {
        return error.what();
    }
    return "";
}

std::string refusal(const Lines& lines) { return refusal(packed(lines)); }

// The game's own words, the first line of what it says.
std::string gamesWords(const std::string& message) { return message.substr(0, message.find('\n')); }

// The line of what to do that follows the game's words for a file it cannot read.
const std::string kWhatToDo =
    "\nzem-data pack SOURCE plyr.dat makes a data file from readable lines, one item a line; zem-data check "
    "plyr.dat says what is wrong with this one.";

TEST(DataLoader, ReadsTheExampleFileFromTheGameFolder) {
    test::HeadlessGame h;
    h.game.folder = std::filesystem::path(ZEM_FIXTURES_DIR) / "example";
    loadGameData(h.game);
    const GameState& s = h.game.state;

    // The tables are used from index 1, so class 1 is the fighter and class 2 the mage. The counts
    // are asserted before the records are looked at.
    ASSERT_EQ(s.classCount, 2);
    const ClassRecord& fighter = s.classes[1];
    EXPECT_EQ(fighter.className.trimmed(), "Fighter");
    // A name is held at a fixed width of 150 characters; full() includes the padding that
    // trimmed() drops.
    EXPECT_EQ(fighter.className.full().size(), 150u);
    EXPECT_EQ((std::array{fighter.toHitLow, fighter.toHitHigh, fighter.toSaveLow, fighter.toSaveHigh, fighter.toCastLow,
                          fighter.toCastHigh, fighter.classInit, fighter.spLow, fighter.spHigh, fighter.hpLow,
                          fighter.hpHigh, fighter.hpPerLevel, fighter.spPerLevel, fighter.firstExpNext}),
              (std::array<Int, 14>{9, 13, 12, 16, 19, 20, 4, 0, 0, 20, 30, 8, 0, 100}));
    ASSERT_EQ(s.itemCount[1], 3);
    EXPECT_EQ(s.classItems[1][1].itemName.trimmed(), "Long Sword");
    EXPECT_EQ(s.classItems[1][2].itemName.trimmed(), "Mace");
    EXPECT_EQ(s.classItems[1][3].itemName.trimmed(), "Short Bow");
    EXPECT_EQ((std::array{s.classItems[1][1].itemKind, s.classItems[1][2].itemKind, s.classItems[1][3].itemKind}),
              (std::array<Int, 3>{1, 1, 2}));
    EXPECT_EQ(s.classSpells[1][1], "");  // the fighter's empty spell list

    const ClassRecord& mage = s.classes[2];
    EXPECT_EQ(mage.className.trimmed(), "Mage");
    EXPECT_EQ((std::array{mage.toHitLow, mage.toHitHigh, mage.toSaveLow, mage.toSaveHigh, mage.toCastLow,
                          mage.toCastHigh, mage.classInit, mage.spLow, mage.spHigh, mage.hpLow, mage.hpHigh,
                          mage.hpPerLevel, mage.spPerLevel, mage.firstExpNext}),
              (std::array<Int, 14>{13, 17, 10, 14, 8, 12, 6, 10, 15, 8, 14, 4, 6, 120}));
    ASSERT_EQ(s.itemCount[2], 2);
    EXPECT_EQ(s.classItems[2][2].itemName.trimmed(), "Sling");
    EXPECT_EQ(s.classItems[2][2].itemKind, 2);
    EXPECT_EQ(s.classSpells[2][1], "Bolt");
    EXPECT_EQ(s.classSpells[2][2], "Slow");
    EXPECT_EQ(s.classSpells[2][3], "Ball Of Fire");
    // The mage has three spells, so the place after the last one stays empty.
    EXPECT_EQ(s.classSpells[2][4], "");

    ASSERT_EQ(s.weaponCount, 5);
    // The first name is a filler, so that names[w] lines up with weapons[w], which is counted from
    // 1.
    const std::array<const char*, 6> names{"", "Long Sword", "Mace", "Short Bow", "Dagger", "Sling"};
    for (int w = 1; w <= 5; ++w) EXPECT_EQ(s.weapons[w].weaponName.trimmed(), names[w]) << w;
    // Stored as rollFloor~damageLow~damageHigh~critLow~critHigh~critMultiplier~attacks.
    const WeaponRecord& dagger = s.weapons[4];
    EXPECT_EQ((std::array{dagger.rollFloor, dagger.damageLow, dagger.damageHigh, dagger.critLow, dagger.critHigh,
                          dagger.critMultiplier, dagger.attacks}),
              (std::array<Int, 7>{1, 0, 4, 4, 8, 3, 1}));
    EXPECT_EQ(s.weapons[3].attacks, 2);
    EXPECT_EQ(s.weapons[6].weaponName.trimmed(), "");  // nothing past the list
}

TEST(DataLoader, TheFixtureIsTheExampleScrambledWithPlainSeparators) {
    const std::string fixture = test::readText(std::filesystem::path(ZEM_FIXTURES_DIR) / "example" / "plyr.dat");
    // Unpacking must give back the readable lines exactly, which ties the stored fixture to the
    // lines that the other tests edit.
    EXPECT_EQ(unpackItems(fixture), test::joined(exampleLines()));
    EXPECT_EQ(fixture.substr(0, 9), "Classes\r\n");  // a separator need not be scrambled
}

TEST(DataLoader, AMissingFileEndsTheProgramBeforeTheTitle) {
    // The folder is created but nothing is put in it, so the data file is missing while the folder
    // itself exists.
    test::ScratchFolder folder("missing");
    test::HeadlessGame h;
    h.game.folder = folder.path();
    try {
        runGame(h.game);
        FAIL() << "the game started without its data file";
    } catch (const FatalError& error) {
        EXPECT_STREQ(error.what(), "File not found: plyr.dat");
    }
    // The screen is checked after the exception: its first row is still blank, so loading comes
    // before anything is drawn there.
    EXPECT_EQ(h.row(1), "");  // no title
}

// What loading the data file of a folder ends with ("" when it loads), in a
// child process that is stopped after five seconds, so that a file which
// makes reading wait or go on for ever fails the test instead of hanging it.
std::string startUpMessage(const std::filesystem::path& folder) {
    // The child cannot return a string to the test, so its message travels through this pipe.
    int channel[2];
    if (::pipe(channel) != 0) return "<no pipe>";
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(channel[0]);
        ::alarm(5);
        // Stays empty when loading succeeds, so the parent then reads no bytes and returns "".
        std::string message;
        try {
            test::HeadlessGame h;
            h.game.folder = folder;
            loadGameData(h.game);
        } catch (const FatalError& error) {
            message = error.what();
        }
        [[maybe_unused]] const ssize_t written = ::write(channel[1], message.data(), message.size());
        ::_exit(0);
    }
    ::close(channel[1]);
    std::string message;
    char buffer[512];
    // The parent has closed its own writing end by now. Otherwise read would never report the end
    // of the data, even after the child had gone, and this loop would wait for ever.
    for (ssize_t got; (got = ::read(channel[0], buffer, sizeof buffer)) > 0;) message.append(buffer, static_cast<std::size_t>(got));
    ::close(channel[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    // A child that finishes leaves through _exit. One ended by a signal, be it the alarm or a
    // crash, gives the "<stopped" text, which matches no expected message.
    return WIFEXITED(status) ? message : "<stopped: loading never ended>";
}

// Only a regular file of at most 1 MiB is read; anything else is refused
// with the file named, and never waited on.
TEST(DataLoader, ReadsOnlyARegularFileOfBoundedSize) {
    const std::string example = packed(exampleLines());
    // plant creates whatever stands at the data file's path, and message is what loading must end
    // with, "" meaning that the file loads.
    struct Case {
        std::string what;
        std::function<void(const std::filesystem::path&)> plant;
        std::string message;
    };
    const std::vector<Case> cases{
        {"a FIFO", [](const auto& path) { ::mkfifo(path.c_str(), 0644); }, "plyr.dat: not a regular file (a FIFO)"},
        {"a folder", [](const auto& path) { std::filesystem::create_directory(path); },
         "plyr.dat: not a regular file (a folder)"},
        {"a link to /dev/zero", [](const auto& path) { std::filesystem::create_symlink("/dev/zero", path); },
         "plyr.dat: not a regular file (a device)"},
        {"a link to nothing", [](const auto& path) { std::filesystem::create_symlink("nothing-here", path); },
         "File not found: plyr.dat"},
        {"one byte more than 1 MiB",
         [&](const auto& path) { std::ofstream(path, std::ios::binary) << example << std::string(kLargestDataFile + 1 - example.size(), 'x'); },
         "plyr.dat: larger than 1048576 bytes"},
        {"exactly 1 MiB (the rest after the last end marker)",
         [&](const auto& path) { std::ofstream(path, std::ios::binary) << example << std::string(kLargestDataFile - example.size(), 'x'); },
         ""},
        {"a link to a good file",
         [&](const auto& path) {
             // The link's target is a relative name, which is resolved from the folder holding the
             // link, so the real file has to be written beside it.
             std::ofstream(path.parent_path() / "real.dat", std::ios::binary) << example;
             std::filesystem::create_symlink("real.dat", path);
         },
         ""},
    };
    // A new folder for each case, since mkfifo and the calls that create a folder or a link fail
    // when the path is already taken.
    for (const Case& c : cases) {
        test::ScratchFolder folder("kinds");
        c.plant(folder / kDataFileName);
        EXPECT_EQ(startUpMessage(folder.path()), c.message) << c.what;
    }
}

// An installed game keeps its slots in the player's folder and reads the
// installed data file: a data folder, when given, is where plyr.dat is read.
TEST(DataLoader, ADataFolderIsReadInsteadOfTheSlotFolder) {
    test::ScratchFolder slots("slots-only");
    test::HeadlessGame h;
    h.game.folder = slots.path();
    h.game.dataFolder = std::filesystem::path(ZEM_FIXTURES_DIR) / "example";
    loadGameData(h.game);
    EXPECT_EQ(h.game.state.classCount, 2);

    // The two folders change places: the slot folder now holds a good file, yet loading must still
    // fail, because a data folder that is given is not backed up by the slot folder.
    h.game.folder = std::filesystem::path(ZEM_FIXTURES_DIR) / "example";
    h.game.dataFolder = slots.path();  // holds no data file, though the folder does
    EXPECT_THROW(loadGameData(h.game), FatalError);
}

// A file cut after each of these lines ends before the weapon list's end marker.
TEST(DataLoader, AFileCutShortIsInputPastEndOfFile) {
    const Lines example = exampleLines();
    // The counts stop the reader at different places: 1 is after the opening separator, 7 after
    // the fighter's empty spell list, 17 after the first class, 36 after the class list, 37
    // between a weapon's name and its values, and 46 just before the last end marker.
    for (std::size_t kept : {0u, 1u, 2u, 4u, 6u, 7u, 12u, 16u, 17u, 35u, 36u, 37u, 38u, 46u}) {
        const Lines cut(example.begin(), example.begin() + static_cast<long>(kept));
        // With no lines at all there is no last line to name, so the message has a wording of its
        // own.
        const std::string where = kept == 0 ? "the file is empty"
                                            : "the file ends after line " + std::to_string(kept) +
                                                  ", before the end marker of the weapon list";
        EXPECT_EQ(refusal(cut), "Input past end of file: plyr.dat (" + where + ")" + kWhatToDo) << "kept " << kept << " lines";
    }
}

// A readable source copied in place of the data file, or an empty file: the
// game's words, where it stopped, and what to do.
TEST(DataLoader, AnUnpackedOrEmptyFileNamesTheLineAndTheRemedy) {
    const std::string source = test::readText(std::filesystem::path(ZEM_SHARE_DIR) / "plyr.txt");
    EXPECT_EQ(refusal(source), "Illegal function call: plyr.dat (line 2 is not scrambled: not a packed data file)" + kWhatToDo);
    EXPECT_EQ(refusal(std::string()), "Input past end of file: plyr.dat (the file is empty)" + kWhatToDo);
    EXPECT_EQ(refusal(std::string("\r\n")), "Input past end of file: plyr.dat (the file ends after line 1, before the end marker of the weapon list)" + kWhatToDo);
}

TEST(DataLoader, AnUnscrambledItemIsAnIllegalFunctionCall) {
    std::string contents = packed(exampleLines());
    // Line 23 ("Slow") stored plain.
    const std::string scrambledSlow = "\"" + scrambleText("Slow") + "\"";
    contents.replace(contents.find(scrambledSlow), scrambledSlow.size(), "Slow");
    EXPECT_EQ(refusal(contents), "Illegal function call: plyr.dat (line 23 is not scrambled: not a packed data file)" + kWhatToDo);
}

TEST(DataLoader, EndMarkersAreExactlyOneAsterisk) {
    // "**" and "* " are spell names; a separator "*" is passed over like any other.
    Lines lines = withLinesBefore(exampleLines(), 25, {"**", "* "});
    lines = withLine(lines, 17, "*");
    const GameState s = loaded(lines);
    EXPECT_EQ(s.classCount, 2);
    EXPECT_EQ(s.classSpells[2][4], "**");
    EXPECT_EQ(s.classSpells[2][5], "* ");
    EXPECT_EQ(s.classes[2].className.trimmed(), "Mage");
    EXPECT_EQ(s.classes[2].firstExpNext, 120);
}

TEST(DataLoader, WithoutTheSeparatorAfterTheLastClassTheWeaponsBecomeAClass) {
    // The class list's end marker is taken as the separator, so "Long Sword"
    // starts a third class whose item list swallows the weapons.
    EXPECT_EQ(gamesWords(refusal(withoutLine(exampleLines(), 35))),
              "Input past end of file: plyr.dat (the file ends after line 46, before the end marker of the weapon list)");
}

TEST(DataLoader, ItemsAfterTheLastEndMarkerAreNeverRead) {
    std::string contents = packed(exampleLines());
    // Either addition would cause trouble if it were read: the plain text cannot be unscrambled
    // and the quote never closes. Loading stops at the weapon list's end marker and so meets
    // neither.
    contents += "plain text, never unscrambled\r\n\"an open quote";
    const GameState s = loaded(contents);
    EXPECT_EQ(s.weaponCount, 5);
}

TEST(DataLoader, NamesAreCutAt150AndSpellNamesKeptWhole) {
    // 195 characters, 45 more than a name field holds.
    const std::string longName = "Sword" + std::string(190, 'x');
    const std::string longSpells = "Bolt " + std::string(200, 'y');
    Lines lines = withLine(exampleLines(), 2, std::string(180, 'F'));
    lines = withLine(lines, 3, longName + "~1");
    lines = withLine(lines, 37, longName);
    lines = withLine(lines, 22, longSpells);
    const GameState s = loaded(lines);
    EXPECT_EQ(s.classes[1].className.full(), std::string(150, 'F'));
    EXPECT_EQ(s.classItems[1][1].itemName.full(), longName.substr(0, 150));
    EXPECT_EQ(s.weapons[1].weaponName.full(), longName.substr(0, 150));
    EXPECT_EQ(s.classSpells[2][1], longSpells);
}

TEST(DataLoader, NumbersAreReadWithHalvesToEven) {
    struct Case {
        const char* text;
        Int value;
    };
    // A half goes to the even neighbour, so 2.5 gives 2 and 3.5 gives 4. Text after the number is
    // ignored, text without a number gives 0, and 32767.4 is accepted because the range is checked
    // after rounding.
    for (const Case& c : {Case{"2.5", 2}, Case{"3.5", 4}, Case{"12abc", 12}, Case{"abc", 0}, Case{"", 0},
                          Case{"  7", 7}, Case{"-3", -3}, Case{"-2.5", -2}, Case{"0.5", 0}, Case{"1.5", 2},
                          Case{"32767", 32767}, Case{"-32768", -32768}, Case{"32767.4", 32767}}) {
        // The initiative suits this test because it takes zero and negative numbers; the
        // experience threshold, for one, is refused below 1.
        const GameState s = loaded(withLine(exampleLines(), 11, c.text));  // the fighter's classInit
        EXPECT_EQ(s.classes[1].classInit, c.value) << '"' << c.text << '"';
    }
}

TEST(DataLoader, MissingPiecesReadAsZero) {
    Lines lines = withLine(exampleLines(), 8, "7");              // a range with one number
    // The class still loads, because "Mace" on the next line has kind 1 and so a melee weapon
    // remains, and a first entry of kind 0 is not a missile weapon.
    lines = withLine(lines, 3, "Long Sword");                     // an entry without a kind
    lines = withLine(lines, 40, "3~2~9");                        // three of the seven weapon values
    const GameState s = loaded(lines);
    EXPECT_EQ(s.classes[1].toHitLow, 7);
    EXPECT_EQ(s.classes[1].toHitHigh, 0);
    EXPECT_EQ(s.classItems[1][1].itemKind, 0);  // offered as melee by creation, never by the computer
    // The expected record has a field order of its own: the stored 3~2~9 gives damage 2 to 9, and
    // the roll floor of 3 stands sixth. The four values not in the file are 0.
    EXPECT_EQ((EquippedWeapon(s.weapons[2])), (EquippedWeapon{2, 9, 0, 0, 0, 3, 0}));
}

TEST(DataLoader, NumbersBeyondSixteenBitsAreRefused) {
    // The message is a fragment to be found in the refusal, or "" when the file must load. Very
    // long numbers are given twice, once for the start of the message and once for its end.
    struct Case {
        std::size_t line;
        std::string text;
        std::string message;
    };
    // The range applies to the rounded value: 32767.5 lies halfway, goes to the even 32768 and is
    // refused. Numbers of hundreds of digits must be refused as well, not wrapped or cut down to
    // something that fits.
    for (const Case& c : {
             Case{11, "32768", "class 1 (Fighter): the initiative \"32768\": 32768 is outside the 16-bit range"},
             Case{13, "20~40000", "class 1 (Fighter): the hit points range \"20~40000\": 40000 is outside"},
             Case{26, "-32769~17", "class 2 (Mage): the to-hit range \"-32769~17\": -32769 is outside"},
             Case{11, "32767.5", "32768 is outside"},
             Case{4, "Mace~70000", "class 1 (Fighter): entry 2 \"Mace~70000\": 70000 is outside"},
             Case{44, "1~0~4~4~8~3~99999", "weapon 4 (Dagger): the attacks in the values"},
             Case{16, "1e9999", ""},  // reads as 1
             Case{40, "0~2~7~7~14~2~32767", ""},  // only a warning of the check
             Case{16, std::string(400, '9'), "class 1 (Fighter): the experience for level 2 \"999"},
             Case{16, std::string(400, '9'), "999\": the number is outside the 16-bit range"},
             Case{11, "-" + std::string(400, '9'), "the number is outside the 16-bit range"},
             Case{44, "1~0~4~4~8~3~" + std::string(330, '7'), "weapon 4 (Dagger): the attacks in the values"},
         }) {
        const std::string message = refusal(withLine(exampleLines(), c.line, c.text));
        // An empty fragment would be found in any message, so a file that must load is compared
        // exactly and skips the search below.
        if (c.message.empty()) {
            EXPECT_EQ(message, "") << c.text;
            continue;
        }
        EXPECT_NE(message.find(c.message), std::string::npos) << message;
        // The refusal has to point at the very line that was changed, not at the start of its
        // class or weapon.
        EXPECT_TRUE(message.starts_with("plyr.dat:" + std::to_string(c.line) + ": ")) << message;
    }
}

// A character keeps its class's first threshold until its first level; one
// below 1 would make the slot it is saved into unloadable.
TEST(DataLoader, RefusesAFirstExperienceThresholdBelowOne) {
    struct Case {
        std::size_t line;
        const char* text;
        std::string message;
    };
    const std::string below = "\" is below 1; a character saved with it could never be loaded";
    // The limit applies after rounding: 0.4 becomes 0 and is refused, while 0.6 becomes 1 and
    // passes. "none" reads as 0. The message quotes the text as it stands in the file, not the
    // rounded number.
    for (const Case& c : {Case{16, "0", "plyr.dat:16: class 1 (Fighter): the experience for level 2 \"0" + below},
                          Case{34, "-5", "plyr.dat:34: class 2 (Mage): the experience for level 2 \"-5" + below},
                          Case{34, "0.4", "plyr.dat:34: class 2 (Mage): the experience for level 2 \"0.4" + below},
                          Case{16, "none", "plyr.dat:16: class 1 (Fighter): the experience for level 2 \"none" + below},
                          Case{16, "1", ""}, Case{34, "0.6", ""}}) {
        EXPECT_EQ(refusal(withLine(exampleLines(), c.line, c.text)), c.message) << c.text;
    }
}

TEST(DataLoader, RefusesAFileBeyondTheTablesRoom) {
    const Lines example = exampleLines();
    // A complete class of 15 lines, from its name to its separator. It has one melee and one
    // missile entry, both naming weapons of the example, so that nothing but the number of classes
    // can be refused.
    const Lines monk = {"Monk", "Long Sword~1", "Sling~2", "*", "*", "9~13", "12~16", "19~20", "4", "0~0", "20~30", "8", "0", "100", "-"};
    Lines fourClasses = example;
    for (int i = 0; i < 2; ++i) fourClasses = withLinesBefore(fourClasses, 36, monk);
    EXPECT_EQ(refusal(withLinesBefore(example, 36, monk)), "");  // three classes are fine
    EXPECT_EQ(refusal(fourClasses), "plyr.dat:51: class 4 (Monk): more than 3 classes");

    Lines manyEntries = example;
    for (int i = 0; i < 23; ++i) manyEntries = withLinesBefore(manyEntries, 20, {"Dagger~1"});
    EXPECT_EQ(refusal(manyEntries), "");  // 25 entries
    EXPECT_EQ(refusal(withLinesBefore(manyEntries, 20, {"Dagger~1"})),
              "plyr.dat:44: class 2 (Mage): more than 25 entries in its item list");

    Lines manySpells = example;
    for (int i = 0; i < 12; ++i) manySpells = withLinesBefore(manySpells, 25, {"Wind"});
    EXPECT_EQ(refusal(manySpells), "");  // 15 levels
    EXPECT_EQ(refusal(withLinesBefore(manySpells, 25, {"Stop"})),
              "plyr.dat:37: class 2 (Mage): more than 15 spell levels");

    Lines manyWeapons = example;
    for (int i = 0; i < 20; ++i) manyWeapons = withLinesBefore(manyWeapons, 47, {"Club", "0~1~6~6~12~2~1"});
    EXPECT_EQ(refusal(manyWeapons), "");  // 25 weapons
    EXPECT_EQ(refusal(withLinesBefore(manyWeapons, 87, {"Stick", "0~1~6~6~12~2~1"})),
              "plyr.dat:87: weapon 26 (Stick): more than 25 weapons");
}

TEST(DataLoader, RefusesAClassTheGameCannotArm) {
    const Lines example = exampleLines();
    struct Case {
        Lines lines;
        std::string message;
    };
    // A missing kind is reported at the class's name, a bad entry at its own line. Names must
    // match in case and in leading blanks. In the last case the two asterisks end the class list
    // and the weapon list, so the file is whole but has no class.
    const std::vector<Case> cases{
        {withLine(example, 20, "Sling~1"), "plyr.dat:18: class 2 (Mage) has no missile weapon (no entry of kind 2)"},
        {withLine(example, 19, "Dagger~0"), "plyr.dat:18: class 2 (Mage) has no melee weapon (no entry of kind 1)"},
        {withLine(withLine(example, 19, "Sling~2"), 20, "Dagger~1"),
         "plyr.dat:19: class 2 (Mage): its first entry is a missile weapon, so character creation would offer no melee "
         "weapon"},
        {withLine(example, 19, "dagger~1"),
         "plyr.dat:19: class 2 (Mage): entry 1 \"dagger~1\" names no weapon of the weapon list"},
        {withLine(example, 4, " Mace~1"),
         "plyr.dat:4: class 1 (Fighter): entry 2 \" Mace~1\" names no weapon of the weapon list"},
        {withLine(example, 4, "Mace   ~1"), ""},  // trailing blanks do not count
        {withLine(example, 3, "Long Sword~3"), ""},  // an odd kind in the melee part is still offered
        {Lines{"Classes", "*", "*"}, "plyr.dat:2: no classes: a game needs at least one"},
    };
    for (const Case& c : cases) EXPECT_EQ(refusal(c.lines), c.message);
}

TEST(DataLoader, ARefusedFileStopsTheProgramWithItsMessage) {
    test::ScratchFolder folder("refused");
    {
        // The stream lives in a block of its own so that it is closed, and the whole file written
        // out, before the game opens it.
        std::ofstream file(folder / kDataFileName, std::ios::binary);
        file << packed(withLine(exampleLines(), 19, "Knife~1"));
    }
    test::HeadlessGame h;
    h.game.folder = folder.path();
    try {
        runGame(h.game);
        FAIL() << "the game started";
    } catch (const FatalError& error) {
        EXPECT_STREQ(error.what(),
                     "plyr.dat:19: class 2 (Mage): entry 1 \"Knife~1\" names no weapon of the weapon list");
    }
    // As with a missing file, nothing may reach the first row before the refusal.
    EXPECT_EQ(h.row(1), "");
}

}  // namespace
}  // namespace zem

namespace zem {
namespace {

// Crafted files: random damage to the example, each either loaded within the
// tables' capacity or refused with a message, never a crash or a hang.
TEST(DataLoader, DamagedFilesAreLoadedWithinTheTablesOrRefused) {
    const std::string original = packed(exampleLines());
    // The seed is fixed, so a failing round comes up again on the next run with the same standard
    // library.
    std::mt19937 dice(20261221);
    // Gives a number from 0 to n - 1. n must not be 0, since n - 1 would then wrap round to the
    // largest size.
    const auto below = [&](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(dice); };
    int loadedCount = 0;
    for (int round = 0; round < 3000; ++round) {
        std::string contents = original;
        // Makes one to four changes. The number is drawn once, in the loop's opening, and not
        // again on each pass.
        for (int change = 0, changes = 1 + static_cast<int>(below(4)); change < changes; ++change) {
            const std::size_t at = below(contents.size());
            switch (below(4)) {
                case 0: contents[at] = static_cast<char>(below(256)); break;
                // Removes up to 39 bytes; erase stops at the end of the text when fewer are left.
                case 1: contents.erase(at, below(40)); break;
                // Copies up to 59 bytes from one place to another, which can repeat or split
                // items. substr makes a separate copy, so inserting into the same string does not
                // disturb the source.
                case 2: contents.insert(at, contents.substr(below(contents.size()), below(60))); break;
                default: contents.insert(at, "\r\n"); break;
            }
            // Keeps at least one byte, so that the next below(contents.size()) has a range to draw
            // from.
            if (contents.empty()) contents = "\"";
        }
        // A new state for each round, so that counts left by an earlier file cannot satisfy the
        // checks below.
        GameState state;
        try {
            loadGameDataText(state, contents, kDataFileName);
        } catch (const FatalError& error) {
            const std::string message = error.what();
            // A refusal takes one of two forms: the game's own words followed by the remedy, or
            // the file name with a colon in front of the details. Any other message fails.
            const bool gamesWords = (message.starts_with("Input past end of file: plyr.dat (") ||
                                     message.starts_with("Illegal function call: plyr.dat (")) && message.ends_with(kWhatToDo);
            EXPECT_TRUE(gamesWords || message.starts_with("plyr.dat:")) << message;
            // After a refusal the tables may be half filled, so they are not checked.
            continue;
        }
        ++loadedCount;
        // These counts bound the indexes used on the tables. The class count is checked first
        // because the loop below relies on it to stay inside itemCount.
        ASSERT_GE(state.classCount, 1);
        ASSERT_LE(state.classCount, kMaxClasses);
        ASSERT_LE(state.weaponCount, kMaxWeapons);
        for (int c = 1; c <= state.classCount; ++c) ASSERT_LE(state.itemCount[c], kMaxItems);
    }
    // If each round ended in a refusal, the capacity checks above would never have run and the
    // test would pass without having tested them.
    EXPECT_GT(loadedCount, 0) << "some damage leaves a playable file";
}

}  // namespace
}  // namespace zem
