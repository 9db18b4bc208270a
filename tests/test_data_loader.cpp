#include <gtest/gtest.h>

#include <fstream>
#include <random>

#include "app/wiring.h"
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

GameState loaded(const std::string& contents) {
    GameState state;
    loadGameDataText(state, contents, kDataFileName);
    return state;
}

GameState loaded(const Lines& lines) { return loaded(packed(lines)); }

// The message the program ends with, or "" when the file loads.
std::string refusal(const std::string& contents) {
    try {
        loaded(contents);
    } catch (const FatalError& error) {
        return error.what();
    }
    return "";
}

std::string refusal(const Lines& lines) { return refusal(packed(lines)); }

TEST(DataLoader, ReadsTheExampleFileFromTheGameFolder) {
    test::HeadlessGame h;
    h.game.folder = std::filesystem::path(ZEM_FIXTURES_DIR) / "example";
    loadGameData(h.game);
    const GameState& s = h.game.state;

    ASSERT_EQ(s.classCount, 2);
    const ClassRecord& fighter = s.classes[1];
    EXPECT_EQ(fighter.className.trimmed(), "Fighter");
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
    EXPECT_EQ(s.classSpells[2][4], "");

    ASSERT_EQ(s.weaponCount, 5);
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
    EXPECT_EQ(unpackItems(fixture), test::joined(exampleLines()));
    EXPECT_EQ(fixture.substr(0, 9), "Classes\r\n");  // a separator need not be scrambled
}

TEST(DataLoader, AMissingFileEndsTheProgramBeforeTheTitle) {
    test::ScratchFolder folder("missing");
    test::HeadlessGame h(standardOperations());
    h.game.folder = folder.path();
    try {
        runGame(h.game);
        FAIL() << "the game started without its data file";
    } catch (const FatalError& error) {
        EXPECT_STREQ(error.what(), "File not found: plyr.dat");
    }
    EXPECT_EQ(h.row(1), "");  // no title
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

    h.game.folder = std::filesystem::path(ZEM_FIXTURES_DIR) / "example";
    h.game.dataFolder = slots.path();  // holds no data file, though the folder does
    EXPECT_THROW(loadGameData(h.game), FatalError);
}

TEST(DataLoader, AFolderNamedLikeTheFileIsNotFound) {
    test::ScratchFolder folder("folder");
    std::filesystem::create_directory(folder / kDataFileName);
    test::HeadlessGame h;
    h.game.folder = folder.path();
    try {
        loadGameData(h.game);
        FAIL() << "loaded a folder";
    } catch (const FatalError& error) {
        EXPECT_STREQ(error.what(), "File not found: plyr.dat");
    }
}

// A file cut after each of these lines ends before the weapon list's end marker.
TEST(DataLoader, AFileCutShortIsInputPastEndOfFile) {
    const Lines example = exampleLines();
    for (std::size_t kept : {0u, 1u, 2u, 4u, 6u, 7u, 12u, 16u, 17u, 35u, 36u, 37u, 38u, 46u}) {
        const Lines cut(example.begin(), example.begin() + static_cast<long>(kept));
        EXPECT_EQ(refusal(cut), "Input past end of file: plyr.dat") << "kept " << kept << " lines";
    }
}

TEST(DataLoader, AnUnscrambledItemIsAnIllegalFunctionCall) {
    std::string contents = packed(exampleLines());
    // Line 23 ("Slow") stored plain.
    const std::string scrambledSlow = "\"" + scrambleText("Slow") + "\"";
    contents.replace(contents.find(scrambledSlow), scrambledSlow.size(), "Slow");
    EXPECT_EQ(refusal(contents), "Illegal function call: plyr.dat");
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
    EXPECT_EQ(refusal(withoutLine(exampleLines(), 35)), "Input past end of file: plyr.dat");
}

TEST(DataLoader, ItemsAfterTheLastEndMarkerAreNeverRead) {
    std::string contents = packed(exampleLines());
    contents += "plain text, never unscrambled\r\n\"an open quote";
    const GameState s = loaded(contents);
    EXPECT_EQ(s.weaponCount, 5);
}

TEST(DataLoader, NamesAreCutAt150AndSpellNamesKeptWhole) {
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
    for (const Case& c : {Case{"2.5", 2}, Case{"3.5", 4}, Case{"12abc", 12}, Case{"abc", 0}, Case{"", 0},
                          Case{"  7", 7}, Case{"-3", -3}, Case{"-2.5", -2}, Case{"0.5", 0}, Case{"1.5", 2},
                          Case{"32767", 32767}, Case{"-32768", -32768}, Case{"32767.4", 32767}}) {
        const GameState s = loaded(withLine(exampleLines(), 11, c.text));  // the fighter's classInit
        EXPECT_EQ(s.classes[1].classInit, c.value) << '"' << c.text << '"';
    }
}

TEST(DataLoader, MissingPiecesReadAsZero) {
    Lines lines = withLine(exampleLines(), 8, "7");              // a range with one number
    lines = withLine(lines, 3, "Long Sword");                     // an entry without a kind
    lines = withLine(lines, 40, "3~2~9");                        // three of the seven weapon values
    const GameState s = loaded(lines);
    EXPECT_EQ(s.classes[1].toHitLow, 7);
    EXPECT_EQ(s.classes[1].toHitHigh, 0);
    EXPECT_EQ(s.classItems[1][1].itemKind, 0);  // offered as melee by creation, never by the computer
    EXPECT_EQ((EquippedWeapon(s.weapons[2])), (EquippedWeapon{2, 9, 0, 0, 0, 3, 0}));
}

TEST(DataLoader, NumbersBeyondSixteenBitsAreRefused) {
    struct Case {
        std::size_t line;
        const char* text;
        const char* message;
    };
    for (const Case& c : {
             Case{11, "32768", "class 1 (Fighter): the initiative \"32768\": 32768 is outside the 16-bit range"},
             Case{13, "20~40000", "class 1 (Fighter): the hit points range \"20~40000\": 40000 is outside"},
             Case{26, "-32769~17", "class 2 (Mage): the to-hit range \"-32769~17\": -32769 is outside"},
             Case{11, "32767.5", "32768 is outside"},
             Case{4, "Mace~70000", "class 1 (Fighter): entry 2 \"Mace~70000\": 70000 is outside"},
             Case{44, "1~0~4~4~8~3~99999", "weapon 4 (Dagger): the attacks in the values"},
             Case{16, "1e9999", ""},  // reads as 1
         }) {
        const std::string message = refusal(withLine(exampleLines(), c.line, c.text));
        if (std::string(c.message).empty()) {
            EXPECT_EQ(message, "") << c.text;
            continue;
        }
        EXPECT_NE(message.find(c.message), std::string::npos) << message;
        EXPECT_TRUE(message.ends_with(": plyr.dat")) << message;
    }
}

TEST(DataLoader, RefusesAFileBeyondTheTablesRoom) {
    const Lines example = exampleLines();
    const Lines monk = {"Monk", "Long Sword~1", "Sling~2", "*", "*", "9~13", "12~16", "19~20", "4", "0~0", "20~30", "8", "0", "100", "-"};
    Lines fourClasses = example;
    for (int i = 0; i < 2; ++i) fourClasses = withLinesBefore(fourClasses, 36, monk);
    EXPECT_EQ(refusal(withLinesBefore(example, 36, monk)), "");  // three classes are fine
    EXPECT_EQ(refusal(fourClasses), "class 4 (Monk): more than 3 classes (line 51): plyr.dat");

    Lines manyEntries = example;
    for (int i = 0; i < 23; ++i) manyEntries = withLinesBefore(manyEntries, 20, {"Dagger~1"});
    EXPECT_EQ(refusal(manyEntries), "");  // 25 entries
    EXPECT_EQ(refusal(withLinesBefore(manyEntries, 20, {"Dagger~1"})),
              "class 2 (Mage): more than 25 entries in its item list (line 44): plyr.dat");

    Lines manySpells = example;
    for (int i = 0; i < 12; ++i) manySpells = withLinesBefore(manySpells, 25, {"Wind"});
    EXPECT_EQ(refusal(manySpells), "");  // 15 levels
    EXPECT_EQ(refusal(withLinesBefore(manySpells, 25, {"Stop"})),
              "class 2 (Mage): more than 15 spell levels (line 37): plyr.dat");

    Lines manyWeapons = example;
    for (int i = 0; i < 20; ++i) manyWeapons = withLinesBefore(manyWeapons, 47, {"Club", "0~1~6~6~12~2~1"});
    EXPECT_EQ(refusal(manyWeapons), "");  // 25 weapons
    EXPECT_EQ(refusal(withLinesBefore(manyWeapons, 87, {"Stick", "0~1~6~6~12~2~1"})),
              "weapon 26 (Stick): more than 25 weapons (line 87): plyr.dat");
}

TEST(DataLoader, RefusesAClassTheGameCannotArm) {
    const Lines example = exampleLines();
    struct Case {
        Lines lines;
        std::string message;
    };
    const std::vector<Case> cases{
        {withLine(example, 20, "Sling~1"), "class 2 (Mage) has no missile weapon (no entry of kind 2) (line 18): plyr.dat"},
        {withLine(example, 19, "Dagger~0"), "class 2 (Mage) has no melee weapon (no entry of kind 1) (line 18): plyr.dat"},
        {withLine(withLine(example, 19, "Sling~2"), 20, "Dagger~1"),
         "class 2 (Mage): its first entry is a missile weapon, so character creation would offer no melee weapon (line 19): "
         "plyr.dat"},
        {withLine(example, 19, "dagger~1"),
         "class 2 (Mage): entry 1 \"dagger~1\" names no weapon of the weapon list (line 19): plyr.dat"},
        {withLine(example, 4, " Mace~1"),
         "class 1 (Fighter): entry 2 \" Mace~1\" names no weapon of the weapon list (line 4): plyr.dat"},
        {withLine(example, 4, "Mace   ~1"), ""},  // trailing blanks do not count
        {withLine(example, 3, "Long Sword~3"), ""},  // an odd kind in the melee part is still offered
        {Lines{"Classes", "*", "*"}, "no classes: a game needs at least one (line 2): plyr.dat"},
    };
    for (const Case& c : cases) EXPECT_EQ(refusal(c.lines), c.message);
}

TEST(DataLoader, ARefusedFileStopsTheProgramWithItsMessage) {
    test::ScratchFolder folder("refused");
    {
        std::ofstream file(folder / kDataFileName, std::ios::binary);
        file << packed(withLine(exampleLines(), 19, "Knife~1"));
    }
    test::HeadlessGame h(standardOperations());
    h.game.folder = folder.path();
    try {
        runGame(h.game);
        FAIL() << "the game started";
    } catch (const FatalError& error) {
        EXPECT_STREQ(error.what(),
                     "class 2 (Mage): entry 1 \"Knife~1\" names no weapon of the weapon list (line 19): plyr.dat");
    }
    EXPECT_EQ(h.row(1), "");
}

}  // namespace
}  // namespace zem

namespace zem {
namespace {

// Crafted files: random damage to the example, each either loaded within the
// tables' room or refused with a message, never a crash or a hang.
TEST(DataLoader, DamagedFilesAreLoadedWithinTheTablesOrRefused) {
    const std::string original = packed(exampleLines());
    std::mt19937 dice(20261221);
    const auto below = [&](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(dice); };
    int loadedCount = 0;
    for (int round = 0; round < 3000; ++round) {
        std::string contents = original;
        for (int change = 0, changes = 1 + static_cast<int>(below(4)); change < changes; ++change) {
            const std::size_t at = below(contents.size());
            switch (below(4)) {
                case 0: contents[at] = static_cast<char>(below(256)); break;
                case 1: contents.erase(at, below(40)); break;
                case 2: contents.insert(at, contents.substr(below(contents.size()), below(60))); break;
                default: contents.insert(at, "\r\n"); break;
            }
            if (contents.empty()) contents = "\"";
        }
        GameState state;
        try {
            loadGameDataText(state, contents, kDataFileName);
        } catch (const FatalError& error) {
            EXPECT_TRUE(std::string(error.what()).ends_with(": plyr.dat")) << error.what();
            continue;
        }
        ++loadedCount;
        ASSERT_GE(state.classCount, 1);
        ASSERT_LE(state.classCount, kMaxClasses);
        ASSERT_LE(state.weaponCount, kMaxWeapons);
        for (int c = 1; c <= state.classCount; ++c) ASSERT_LE(state.itemCount[c], kMaxItems);
    }
    EXPECT_GT(loadedCount, 0) << "some damage leaves a playable file";
}

}  // namespace
}  // namespace zem
