// The main menu: its options for every slot state, the status rows, new games,
// loading, unloading and beginning a battle.
#include <gtest/gtest.h>

#include <set>

#include "core/records/game.h"
#include "menu/main_menu.h"
#include "menu/slot_file.h"
#include "test_menu_fixture.h"

namespace zem {
namespace {

using menutest::MenuGame;
using menutest::pick;
using menutest::roll;

// In an option that can be chosen the key is white and the text light grey. In one that cannot,
// both go a step darker: light grey key, dark grey text.
constexpr int kWhite = Screen::kWhite;
constexpr int kGrey = Screen::kLightGrey;
constexpr int kDark = Screen::kDarkGrey;

// Name and points are what the menu reads to decide whether a slot is in use. The other fields get
// values other than zero so that tests can tell whether they survive unloading or a trip through a
// slot file.
void giveCharacter(MenuGame& m, int who, const std::string& name, Int hp, Int sp) {
    m.game.nameOf(who) = name;
    Combatant& c = m.game.fighter(who);
    c.hp = hp;
    c.sp = sp;
    c.classId = 2;
    c.level = 3;
    c.meleeWeapon = 1;
    c.missileWeapon = 2;
    c.expNext = 480;
}

// Every key the menu accepted, read from its echo after "Select option: ".
std::set<std::string> acceptedEchoes(const MenuGame& m, int questionRow) {
    // Each kept screen is searched, not just the last, because a key's echo may be overwritten
    // when the menu is drawn again. The prompt is 15 characters long, so a row must be longer than
    // that to hold a key, and the set drops repeats.
    std::set<std::string> echoes;
    for (const Screen& shot : m.display.shots) {
        const std::string row = menutest::trimmedRow(shot, questionRow);
        if (row.rfind("Select option: ", 0) == 0 && row.size() > 15) echoes.insert(row.substr(15));
    }
    return echoes;
}

// One state of the two slots with the menu it must give. Which characters exist decides whether
// saving is possible; the loaded count decides the lines from option 4 on.
struct MenuCase {
    bool player1;
    bool player2;
    Int loadedCount;
    std::vector<std::string> extraLines;
    std::string accepted;    // the keys the menu takes
    std::string refused;     // digits it must ignore
};

TEST(MainMenu, ShowsItsOptionsAndTakesOnlyItsKeysForEverySlotState) {
    const std::vector<std::string> kOneLoaded = {"4 - Load Player 2 saved game", "5 - Begin 1P battle",
                                                 "6 - Unload Player 1"};
    // A slot can be filled without counting as loaded, as after a new game, so players and count
    // vary separately. With one loaded, option 6 unloads player 1; with two, the list ends at 5
    // and 6 must be refused.
    const std::vector<MenuCase> cases = {
        {false, false, 0, {"4 - Load Player 1 saved game"}, "034", "1256789"},
        {true, false, 0, {"4 - Load Player 1 saved game"}, "0134", "256"},
        {false, true, 0, {"4 - Load Player 1 saved game"}, "0234", "156"},
        {true, true, 1, kOneLoaded, "0123456", "789"},
        {true, false, 1, kOneLoaded, "013456", "27"},
        {true, true, 2, {"4 - Begin 2P battle", "5 - Unload Player 2"}, "012345", "6"},
    };
    for (const MenuCase& k : cases) {
        SCOPED_TRACE("loadedCount " + std::to_string(k.loadedCount) + ", players " + std::to_string(k.player1) +
                     std::to_string(k.player2));
        MenuGame m;
        if (k.player1) giveCharacter(m, 1, "Ann", 20, 5);
        if (k.player2) giveCharacter(m, 2, "Bea", 18, 0);
        m.s.loadedCount = k.loadedCount;
        // The refused keys go in ahead of the 0 that ends the program. Had one of them been taken,
        // its echo would be among the kept screens.
        for (char key : k.refused) m.keys.press(std::string(1, key));
        m.keys.press("0");
        // EXPECT_THROW checks just the type of the exception, so the inner handler looks at the
        // exit status and throws it on for the outer check.
        EXPECT_THROW(
            {
                try {
                    mainMenu(m.game);
                } catch (const ProgramExit& exit) {
                    EXPECT_EQ(exit.status, 0);
                    throw;
                }
            },
            ProgramExit);

        std::vector<std::string> lines = {"0 - Exit game", "1 - Save Player 1", "2 - Save Player 2",
                                          "3 - Begin new game"};
        lines.insert(lines.end(), k.extraLines.begin(), k.extraLines.end());
        EXPECT_EQ(m.row(2), "");
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const int r = 3 + static_cast<int>(i);
            EXPECT_EQ(m.row(r), lines[i]);
            // Saving is the one option that stays on the menu while it cannot be used; it is
            // darkened, not removed.
            const bool disabled = (i == 1 && !k.player1) || (i == 2 && !k.player2);
            EXPECT_EQ(m.colourAt(r, 1), disabled ? kGrey : kWhite) << lines[i];
            EXPECT_EQ(m.colourAt(r, 2), disabled ? kDark : kGrey) << lines[i];
            EXPECT_EQ(m.colourAt(r, 16), disabled ? kDark : kGrey) << lines[i];
        }
        // The options begin on row 3 and one blank row follows them. Five lines put the question
        // on row 9, six on row 10 and seven on row 11.
        const int question = 3 + static_cast<int>(lines.size()) + 1;
        EXPECT_EQ(m.row(question - 1), "");
        EXPECT_EQ(m.row(question), "Select option: 0");
        EXPECT_EQ(acceptedEchoes(m, question), std::set<std::string>{"0"}) << "a refused key was taken";
        EXPECT_EQ(m.random.draws, 0u);

        // The accepted keys: each one is echoed when pressed.
        for (char key : k.accepted) {
            // Each key gets a game of its own, since an accepted key may open a dialog, change the
            // loaded count or end the program, and the next key would then meet a different menu.
            MenuGame probe;
            if (k.player1) giveCharacter(probe, 1, "Ann", 20, 5);
            if (k.player2) giveCharacter(probe, 2, "Bea", 18, 0);
            probe.s.loadedCount = k.loadedCount;
            probe.keys.press(std::string(1, key));
            try {
                mainMenu(probe.game);
            } catch (...) {  // the dialog behind the key runs out of keys, or the game ends
            }
            EXPECT_TRUE(acceptedEchoes(probe, question).count(std::string(1, key))) << "key " << key;
        }
    }
}

TEST(MainMenu, WithNothingLoadedTheQuestionStandsOnRowNine) {
    MenuGame m;
    m.keys.press("0");
    EXPECT_THROW(mainMenu(m.game), ProgramExit);
    EXPECT_EQ(m.row(7), "4 - Load Player 1 saved game");
    EXPECT_EQ(m.row(9), "Select option: 0");
}

TEST(MainMenu, StatusRowsCentreTheNamesAndShowThePoints) {
    MenuGame m;
    giveCharacter(m, 1, "Alice", 25, 7);
    giveCharacter(m, 2, "Computer", -3, 12);
    m.keys.press("0");
    EXPECT_THROW(mainMenu(m.game), ProgramExit);
    EXPECT_EQ(m.game.screen.rowText(29).substr(13, 6), "Alice ");  // 17 - 2.5 = 14.5: column 14
    EXPECT_EQ(m.game.screen.rowText(29).substr(58, 10), " Computer ");  // 64 - 4: column 60
    EXPECT_EQ(m.game.screen.rowText(30).substr(2, 11), "HP - 25    ");
    EXPECT_EQ(m.game.screen.rowText(30).substr(22, 10), "SP - 7    ");
    // A positive number has a space where its sign would stand, and the minus of -3 takes that
    // place, which is why two dashes meet.
    EXPECT_EQ(m.game.screen.rowText(30).substr(49, 10), "HP --3    ");
    EXPECT_EQ(m.game.screen.rowText(30).substr(69, 11), "SP - 12    ");
}

TEST(MainMenu, NamesOfEvenAndOddLengthStartWhereHalvesGoToEven) {
    struct Case {
        std::string name;
        int column1;
        int column2;
    };
    const std::string longest(32, 'x');  // the longest name a player can type
    // The start is the centre less half the length, with halves going to the even column. For
    // three letters 17 - 1.5 = 15.5 gives 16 and 64 - 1.5 = 62.5 gives 62. The 32 letters just fit
    // on the left, starting at column 1.
    for (const Case& k :
         {Case{"Bea", 16, 62}, Case{"Benedict", 13, 60}, Case{"Seventy", 14, 60}, Case{longest, 1, 48}}) {
        MenuGame m;
        m.game.nameOf(1) = k.name;
        m.game.nameOf(2) = k.name;
        m.keys.press("0");
        EXPECT_THROW(mainMenu(m.game), ProgramExit);
        const std::string row = m.game.screen.rowText(29);
        // Both players have the same name, so the first place it is found belongs to player 1 and
        // the last to player 2.
        EXPECT_EQ(row.find(k.name), static_cast<std::size_t>(k.column1 - 1)) << k.name;
        EXPECT_EQ(row.rfind(k.name), static_cast<std::size_t>(k.column2 - 1)) << k.name;
    }
}

TEST(MainMenu, ANewOnePlayerGameCreatesAPlayerAndAComputerThenLeaves) {
    MenuGame m;
    m.s.classCount = 1;
    // The x is no valid number of players and must be passed over; the 1 after it is the answer.
    // The rest makes Ann: her name, Enter and three choices.
    m.keys.press("3").press("x").press("1").pressEach("Ann").press("\r").press("f").press("l").press("s");
    m.random.thenEach({roll(25, 20, 30), 0.5, 0.5, 0.5});                           // Ann
    m.random.thenEach({0.5, pick(0, 3), pick(2, 3), 0.5, 0.5, 0.5, 0.5, pick(2, 3)});  // a level-0 computer
    mainMenu(m.game);
    const Screen* players = m.shotWith(3, "Players? 1");
    ASSERT_NE(players, nullptr);
    EXPECT_EQ(menutest::trimmedRow(*players, 2), "");
    EXPECT_EQ(menutest::trimmedRow(*players, 4), "(1-2)");
    EXPECT_EQ(m.s.playerCount, 1);
    EXPECT_EQ(m.game.nameOf(1), "Ann");
    EXPECT_EQ(m.game.fighter(1).hp, 25);
    EXPECT_EQ(m.game.nameOf(2), "Computer");
    EXPECT_EQ(m.s.loadedCount, 0) << "a new game leaves loadedCount alone";
    EXPECT_EQ(m.game.screen.regionTop(), 1);
    // The scrolling region ends at row 28, which keeps the status rows 29 and 30 out of it.
    EXPECT_EQ(m.game.screen.regionBottom(), 28);
    // Four draws for Ann and eight for the computer, so all that were queued are used.
    EXPECT_EQ(m.random.draws, 12u);
}

TEST(MainMenu, ANewTwoPlayerGameCreatesBothPlayers) {
    MenuGame m;
    m.keys.press("3").press("2");
    m.keys.pressEach("Ann").press("\r").press("f").press("l").press("s");
    m.keys.pressEach("Bo").press("\r").press("m").press("d").press("s");
    // Both characters are made from middle draws, since nothing checked here depends on what was
    // rolled.
    m.random.thenEach({0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5});
    mainMenu(m.game);
    EXPECT_EQ(m.s.playerCount, 2);
    EXPECT_EQ(m.game.nameOf(2), "Bo");
    EXPECT_EQ(m.game.fighter(2).classId, 2);
    ASSERT_NE(m.shotWith(1, "Player 2"), nullptr);
}

TEST(MainMenu, LoadsPlayerOneThenBeginsABattleAgainstANewComputer) {
    MenuGame m;
    giveCharacter(m, 1, "Ann", 20, 5);
    ASSERT_EQ(writeSlotFile(slotPath(m.game, 2), slotFileText(recordOf(m.game, 1))), std::error_code{});
    // The character is wiped from the game after the file is written, so the name and hit points
    // found later can come from the slot alone.
    m.game.nameOf(1).clear();
    m.game.fighter(1) = Combatant{};
    // Load, slot 2, begin. The 5 is valid because loading has raised the count to 1, which changes
    // the menu between the keys.
    m.keys.press("4").press("2").press("5");
    m.random.thenEach({pick(1, 3), pick(0, 2), pick(1, 2), 0.5, 0.5, 0.5, 0.5, 0.5, pick(1, 3)});
    // The computer is made at Ann's level, 3, and takes two further draws for each level.
    for (int l = 1; l <= 3; ++l) m.random.thenEach({0.5, 0.5});
    mainMenu(m.game);
    EXPECT_EQ(m.s.loadedCount, 1);
    EXPECT_EQ(m.game.nameOf(1), "Ann");
    EXPECT_EQ(m.game.fighter(1).hp, 20);
    EXPECT_EQ(m.s.playerCount, 1);
    EXPECT_EQ(m.game.nameOf(2), "Computer");
    EXPECT_EQ(m.game.fighter(2).level, 3);
    const Screen* second = m.shotWith(11, "Select option: 5");
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(menutest::trimmedRow(*second, 7), "4 - Load Player 2 saved game");
    EXPECT_EQ(menutest::trimmedRow(*second, 29).find("Ann"), 15u);  // 17 - 1.5 = 15.5: column 16
}

TEST(MainMenu, UnloadingClearsNameAndPointsOnlyAndStepsDown) {
    MenuGame m;
    giveCharacter(m, 1, "Ann", 20, 5);
    giveCharacter(m, 2, "Bea", 18, 4);
    // Experience is set so that the end of the test can show unloading leaves it alone.
    m.game.fighter(2).exp = 90;
    m.s.loadedCount = 2;
    // Unloading goes from the last player back: 5 removes player 2 and brings up the menu for one
    // loaded, where 6 removes player 1.
    m.keys.press("5").press("6").press("0");
    EXPECT_THROW(mainMenu(m.game), ProgramExit);

    // This screen is the menu between the two unloads, with its question on row 11. Player 2's
    // points are already written as 0.
    const Screen* afterFive = m.shotWith(11, "Select option: 6");
    ASSERT_NE(afterFive, nullptr);
    EXPECT_EQ(menutest::trimmedRow(*afterFive, 9), "6 - Unload Player 1");
    EXPECT_EQ(afterFive->rowText(30).substr(49, 11), "HP - 0     ");
    EXPECT_EQ(afterFive->rowText(29).substr(61, 3), "Bea") << "row 29 is not cleared";
    EXPECT_EQ(afterFive->cell(5, 2).colour, kDark) << "player 2 can no longer be saved";

    EXPECT_EQ(m.s.loadedCount, 0);
    for (int who = 1; who <= 2; ++who) {
        EXPECT_EQ(m.game.nameOf(who), "");
        EXPECT_EQ(m.game.fighter(who).hp, 0);
        EXPECT_EQ(m.game.fighter(who).sp, 0);
        EXPECT_EQ(m.game.fighter(who).level, 3) << "the rest of the character stays";
    }
    EXPECT_EQ(m.game.fighter(2).exp, 90);
    EXPECT_EQ(m.row(7), "4 - Load Player 1 saved game");
}

// Two loaded characters go straight to battle: the menu returns instead of throwing, and no draws
// are made because no computer opponent is created.
TEST(MainMenu, BeginTwoPlayerBattleWithBothLoaded) {
    MenuGame m;
    giveCharacter(m, 1, "Ann", 20, 5);
    giveCharacter(m, 2, "Bea", 18, 4);
    m.s.loadedCount = 2;
    m.keys.press("4");
    mainMenu(m.game);
    EXPECT_EQ(m.s.playerCount, 2);
    EXPECT_EQ(m.game.nameOf(2), "Bea");
    EXPECT_EQ(m.random.draws, 0u);
}

TEST(MainMenu, SavingPlayerTwoLeavesItTheTurnPlayer) {
    MenuGame m;
    giveCharacter(m, 2, "Bea", 18, 4);
    // The 2 asks to save player 2 and the 3 names the slot. The menu then comes back and takes the
    // 0.
    m.keys.press("2").press("3").press("0");
    EXPECT_THROW(mainMenu(m.game), ProgramExit);
    EXPECT_EQ(m.s.turnPlayer, 2);
    ASSERT_NE(m.shotWith(1, "Player 2 - Save"), nullptr);
    // Reading the slot back shows that the file was really written and can be read, not merely
    // that the dialog appeared.
    EXPECT_EQ(readSlot(m.s, slotPath(m.game, 3)).state, SlotState::Holding);
}

}  // namespace
}  // namespace zem
