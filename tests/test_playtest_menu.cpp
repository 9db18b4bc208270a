// Tab pressed in the main menu before a new game or a load: the title row
// stays, and the dialog's rows stand where they belong.
#include <gtest/gtest.h>

#include "core/records/game.h"
#include "menu/main_menu.h"
#include "menu/slot_file.h"
#include "test_menu_fixture.h"

namespace zem {
namespace {

using menutest::MenuGame;
using menutest::roll;

constexpr Micros kLater{1'000'000};

// The title line stays on row 1 under the main menu, which works in rows 2 to 28.
void showTitleLine(MenuGame& m) {
    m.game.screen.locate(1, 1);
    m.game.screen.print("ZEM V3.0");
}

void fillSlotsWithAnn(MenuGame& m) {
    m.game.nameOf(1) = "Ann";
    Combatant& c = m.game.fighter(1);
    c.hp = 20;
    c.classId = 1;
    c.level = 1;
    c.meleeWeapon = 1;
    c.missileWeapon = 2;
    for (int k = 1; k <= 3; ++k) ASSERT_EQ(writeSlotFile(slotPath(m.game, k), slotFileText(recordOf(m.game, 1))), std::error_code{});
    m.game.nameOf(1).clear();
    m.game.fighter(1) = Combatant{};
}

// Tab at the menu's question redraws the battle panel, which leaves rows 1 to
// 28 scrolling; the question that follows must still use rows 2 to 28 only.
TEST(PlaytestMenu, TabBeforeANewGameKeepsTheTitleRowAndPutsPlayersOnRowThree) {
    MenuGame m;
    m.s.classCount = 1;
    showTitleLine(m);
    m.keys.press("\t").pressAfter(kLater, "3").press("1").pressEach("Ann").press("\r").press("f").press("l").press("s");
    m.random.thenEach({roll(25, 20, 30), 0.5, 0.5, 0.5});
    m.random.thenEach({0.5, menutest::pick(0, 3), menutest::pick(2, 3), 0.5, 0.5, 0.5, 0.5, menutest::pick(2, 3)});
    mainMenu(m.game);
    const Screen* players = m.shotWith(3, "Players? 1");
    ASSERT_NE(players, nullptr);
    EXPECT_EQ(menutest::trimmedRow(*players, 1), "ZEM V3.0");
    EXPECT_EQ(menutest::trimmedRow(*players, 2), "");
    EXPECT_EQ(menutest::trimmedRow(*players, 4), "(1-2)");
}

TEST(PlaytestMenu, TabBeforeLoadingKeepsTheTitleRowAndHeadsTheDialogOnRowTwo) {
    MenuGame m;
    fillSlotsWithAnn(m);
    showTitleLine(m);
    m.keys.press("\t").pressAfter(kLater, "4").press("4").press("0");
    EXPECT_THROW(mainMenu(m.game), ProgramExit);
    const Screen* load = m.shotWith(2, "Load 1P saved game");
    ASSERT_NE(load, nullptr);
    EXPECT_EQ(menutest::trimmedRow(*load, 1), "ZEM V3.0");
    EXPECT_EQ(menutest::trimmedRow(*load, 7), "4 - Exit");
}

}  // namespace
}  // namespace zem
