// The status panel: names, labels and values in their columns, the redraw
// codes and the change markers they erase, and values too wide for their place.
#include <gtest/gtest.h>

#include "combat/points.h"
#include "console/messages.h"
#include "console/status.h"
#include "harness/headless.h"

namespace zem {
namespace {

using test::HeadlessGame;

// The default of 3 shows both kinds of points; 1 shows hit points alone, 2 spell points alone and
// 0 neither.
void setFighter(Game& g, int who, const std::string& name, Int hp, Int maxHp, Int sp, Int maxSp, Int shown = 3) {
    g.nameOf(who) = name;
    Combatant& c = g.fighter(who);
    c.hp = hp;
    c.maxHp = maxHp;
    c.sp = sp;
    c.maxSp = maxSp;
    c.statusShown = shown;
}

// A name starts at its centre column less half its length, and a half goes to the even column.
// "Conan" gives 17 - 2.5 = 14.5, so 14, but 64 - 2.5 = 61.5, so 62. Rounding halves up would put
// it at 15 on the left, and "Merlina" at 61 instead of 60 on the right.
TEST(StatusPanel, CentresNamesWithHalvesToEven) {
    struct Case {
        std::string name;
        int leftColumn, rightColumn;
    } cases[] = {
        {"Conan", 14, 62},    // 14.5 and 61.5
        {"Merlina", 14, 60},  // 13.5 and 60.5
        {"Anna", 15, 62},
        {"", 17, 64},
    };
    for (const Case& c : cases) {
        HeadlessGame h;
        setFighter(h.game, 1, c.name, 1, 1, 1, 1);
        setFighter(h.game, 2, c.name, 1, 1, 1, 1);
        drawStatus(h.game, status::kFull);
        EXPECT_EQ(centredColumn(17, c.name.size()), c.leftColumn) << c.name;
        EXPECT_EQ(centredColumn(64, c.name.size()), c.rightColumn) << c.name;
        if (!c.name.empty()) {
            EXPECT_EQ(h.text(29, c.leftColumn, static_cast<int>(c.name.size())), c.name);
            EXPECT_EQ(h.text(29, c.rightColumn, static_cast<int>(c.name.size())), c.name);
        }
    }
}

TEST(StatusPanel, LabelsAndValuesStandInTheirColumns) {
    HeadlessGame h;
    setFighter(h.game, 1, "Ann", 25, 30, 12, 15);
    setFighter(h.game, 2, "Bob", -3, 30, 0, 8);
    drawStatus(h.game, status::kFull);
    EXPECT_EQ(h.text(30, 3, 4), "HP -");
    // The value begins right after its four-character label, and its leading blank is the place of
    // the sign. The maximum after the slash has no such blank.
    EXPECT_EQ(h.text(30, 7, 7), " 25/30 ");
    EXPECT_EQ(h.text(30, 23, 4), "SP -");
    EXPECT_EQ(h.text(30, 27, 7), " 12/15 ");
    EXPECT_EQ(h.text(30, 50, 4), "HP -");
    EXPECT_EQ(h.text(30, 54, 6), "-3/30 ") << "a negative value has its sign and no leading blank";
    EXPECT_EQ(h.text(30, 70, 4), "SP -");
    EXPECT_EQ(h.text(30, 74, 5), " 0/8 ");
    EXPECT_EQ(h.game.screen.regionTop(), 1);
    EXPECT_EQ(h.game.screen.regionBottom(), 28) << "the message area is selected again";
}

TEST(StatusPanel, HiddenValuesAreSixBlanksAndLabelsStay) {
    struct Case {
        Int shown;
        bool hp, sp;
    } cases[] = {{0, false, false}, {1, true, false}, {2, false, true}, {3, true, true}};
    for (const Case& c : cases) {
        HeadlessGame h;
        setFighter(h.game, 1, "Ann", 25, 30, 12, 15, c.shown);
        setFighter(h.game, 2, "Bob", 9, 9, 4, 4, c.shown);
        // Row 30 lies outside the message area, so the region has to be moved before print can
        // fill it.
        h.game.screen.setRegion(29, 30);
        h.game.screen.locate(30, 1);
        h.game.screen.print(std::string(80, '#'));
        // Code 0 draws over the rows without clearing them. The '#' in column 13 therefore
        // survives and shows that a hidden value blanks columns 7 to 12 and no more.
        drawStatus(h.game, 0);
        EXPECT_EQ(h.text(30, 7, 7), c.hp ? " 25/30 " : "      #") << c.shown;
        EXPECT_EQ(h.text(30, 27, 7), c.sp ? " 12/15 " : "      #") << c.shown;
        EXPECT_EQ(h.text(30, 54, 5), c.hp ? " 9/9 " : "     ") << c.shown;
        EXPECT_EQ(h.text(30, 3, 4), "HP -");
        EXPECT_EQ(h.text(30, 23, 4), "SP -");
    }
}

// Codes 1, 2, 6 and 12 each erase one marker, 3 and 99 erase all four, and 0 erases none.
TEST(StatusPanel, CodesEraseTheirChangeMarkers) {
    const int markers[] = {3, 50, 23, 70};  // hp 1, hp 2, sp 1, sp 2
    struct Case {
        Int code;
        std::array<bool, 4> erased;
    } cases[] = {
        {1, {true, false, false, false}},  {2, {false, true, false, false}}, {6, {false, false, true, false}},
        {12, {false, false, false, true}}, {3, {true, true, true, true}},    {0, {false, false, false, false}},
        {99, {true, true, true, true}},
    };
    for (const Case& c : cases) {
        HeadlessGame h;
        for (int column : markers) {
            h.game.screen.locate(29, column);
            h.game.screen.print("-7");
        }
        drawStatus(h.game, c.code);
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(h.text(29, markers[i], 2), c.erased[i] ? "  " : "-7") << "code " << c.code << " marker " << i;
        }
    }
}

// Erasing the change markers must not cut into names that reach their
// columns: the turn start erases all four on every turn.
TEST(StatusPanel, ErasingMarkersKeepsTheLongestNamesWhole) {
    // With 32 characters the names start at 17 - 16 = 1 and 64 - 16 = 48, so they cover the marker
    // columns 3 and 23 on the left and 50 and 70 on the right.
    const std::string left = "Bartholomew the Magnificent of Y";  // 32 characters: columns 1 to 32
    const std::string right = "Wilhelmina the Unconquerable Two";  // columns 48 to 79
    for (Int code : {status::kEraseAll, status::kEraseHp1, status::kEraseHp2, status::kEraseSp1, status::kEraseSp2}) {
        HeadlessGame h;
        setFighter(h.game, 1, left, 5, 5, 5, 5);
        setFighter(h.game, 2, right, 5, 5, 5, 5);
        drawStatus(h.game, code);
        EXPECT_EQ(h.text(29, 1, 32), left) << "code " << code;
        EXPECT_EQ(h.text(29, 48, 32), right) << "code " << code;
    }
}

TEST(StatusPanel, MarkersBesideAShortNameAreStillErased) {
    HeadlessGame h;
    setFighter(h.game, 1, "Ann", 5, 5, 5, 5);
    setFighter(h.game, 2, "Bob", 5, 5, 5, 5);
    for (int column : {3, 23, 50, 70}) {
        h.game.screen.locate(29, column);
        h.game.screen.print("-7");
    }
    drawStatus(h.game, status::kEraseAll);
    // Three letters give 15.5 and 62.5, so the names stand at columns 16 and 62 with 43 blanks
    // between them. Comparing the whole row proves that nothing of the four markers is left.
    EXPECT_EQ(h.row(29), std::string(15, ' ') + "Ann" + std::string(43, ' ') + "Bob");
}

TEST(StatusPanel, TheMarkerOfTheCurrentChangeShowsOverALongName) {
    HeadlessGame h;
    const std::string name(32, 'N');
    setFighter(h.game, 1, name, 20, 20, 5, 5);
    setFighter(h.game, 2, "Bob", 20, 20, 5, 5);
    h.game.state.lastHpMark = 1;  // the same combatant again: every marker is erased first
    // A positive amount is a loss, so 7 is marked "-7". The marker starts in column 3 and hides
    // the third and fourth letters of the name.
    Int amount = 7;
    changeHp(h.game, amount, 1);
    EXPECT_EQ(h.text(29, 1, 32), "NN-7" + std::string(28, 'N'));
    // The panel is not drawn directly here: clearing the messages has to bring the redraw that
    // restores the name.
    clearMessages(h.game);
    EXPECT_EQ(h.text(29, 1, 32), name) << "the next turn start shows the name whole again";
}

// A value shows in full when it fits before the next item of row 30 (or the
// end of the row); otherwise its trailing blank goes, then its maximum, but
// never a digit: a cut figure would read as another number.
TEST(StatusPanel, ValuesThatDoNotFitDropTheMaximumNeverDigits) {
    // Only seven columns are left at the end of the row. " 12/150 " needs eight and loses its
    // trailing blank; " 120/150" still needs eight without it, so the maximum goes and " 120"
    // remains, padded with blanks to clear the rest.
    struct Case {
        Int sp, maxSp;
        std::string shown;  // columns 74 to 80
    } cases[] = {
        {12, 15, " 12/15 "},   {12, 150, " 12/150"},  {120, 150, " 120   "},  {-5, 100, "-5/100 "},
        {-10, 100, "-10/100"}, {1000, 1000, " 1000  "}, {-32768, 32767, "-32768 "}, {32767, 32767, " 32767 "},
    };
    for (const Case& c : cases) {
        HeadlessGame h;
        setFighter(h.game, 1, "A", 1, 1, 1, 1);
        setFighter(h.game, 2, "B", 1, 1, c.sp, c.maxSp);
        drawStatus(h.game, status::kFull);
        EXPECT_EQ(h.text(30, 74, 7), c.shown) << c.sp << "/" << c.maxSp;
        // Index 63 is column 64, where a one-letter name is centred (63.5 goes to 64). Had a value
        // run past column 80 of the last row, the name would have moved up and off row 29.
        EXPECT_EQ(h.row(29).find("B"), 63u) << "the panel did not scroll";
    }
}

// The widest text, "-32768/-32768 ", has 14 characters. From column 7 it ends at 20, before the
// label at 23; from 54 it ends at 67, before the label at 70.
TEST(StatusPanel, TheWidestValuesFitTheirColumns) {
    HeadlessGame h;
    setFighter(h.game, 1, "A", -32768, -32768, -32768, -32768);
    setFighter(h.game, 2, "B", -32768, -32768, 5, 5);
    drawStatus(h.game, status::kFull);
    EXPECT_EQ(h.text(30, 7, 16), "-32768/-32768 " + std::string(2, ' '));
    EXPECT_EQ(h.text(30, 23, 4), "SP -");
    EXPECT_EQ(h.text(30, 27, 14), "-32768/-32768 ");
    EXPECT_EQ(h.text(30, 54, 14), "-32768/-32768 ");
    EXPECT_EQ(h.text(30, 70, 4), "SP -");
}

// A shorter value leaves nothing of a longer one before it.
TEST(StatusPanel, AShorterValueClearsTheRestOfALongerOne) {
    HeadlessGame h;
    setFighter(h.game, 1, "A", 100, 120, 1, 1);
    setFighter(h.game, 2, "B", 1, 1, 12, 15);
    drawStatus(h.game, status::kFull);
    h.game.fighter(1).hp = 5;
    h.game.fighter(2).sp = 120;
    h.game.fighter(2).maxSp = 150;
    // Code 0 clears nothing beforehand, so the value itself must blank the rest of its place. "
    // 5/120" takes six of the sixteen columns from 7 to 22, and ten blanks must cover what "
    // 100/120 " left.
    drawStatus(h.game, 0);
    EXPECT_EQ(h.text(30, 7, 16), " 5/120" + std::string(10, ' '));
    EXPECT_EQ(h.text(30, 74, 7), " 120   ");
}

TEST(StatusPanel, VeryLongNamesStayOnTheirRow) {
    HeadlessGame h;
    setFighter(h.game, 1, std::string(100, 'L'), 1, 1, 1, 1);
    // Sixty letters centred on 64 start at 34 and would run to 93; the 47 that fit up to column 80
    // are shown. They also have to win over the left name, which is long enough to reach these
    // columns.
    setFighter(h.game, 2, std::string(60, 'R'), 1, 1, 1, 1);
    drawStatus(h.game, status::kFull);
    // Centring 100 letters on column 17 would start left of the screen, so the name has to begin
    // at column 1.
    EXPECT_EQ(h.game.screen.cell(29, 1).ch, 'L');
    EXPECT_EQ(h.text(29, 34, 47), std::string(47, 'R'));
    EXPECT_EQ(h.text(30, 3, 4), "HP -");
}

// The panel keeps nothing of its own: every drawing shows the records as
// they are at that moment, whatever was written over the panel meanwhile.
TEST(StatusPanel, EveryDrawingShowsTheRecordsAsTheyAreNow) {
    // The expected texts take in neighbouring cells on purpose. In "xxHP - 20/20" the two x in
    // columns 1 and 2 stay, because a redraw with code 0 writes just the labels, values and names;
    // the ten blanks after the value show that its whole place is rewritten. In the same way
    // "yyConanyy" keeps the junk on both sides of the name.
    struct Case {
        const char* what;
        void (*change)(HeadlessGame&);
        int row, column;
        std::string shown;
    } cases[] = {
        {"text over the values", [](HeadlessGame& h) { h.game.screen.writeAt(30, 1, std::string(80, 'x')); }, 30, 1,
         "xxHP - 20/20" + std::string(10, ' ') + "SP - 9/9 "},
        {"text over the names", [](HeadlessGame& h) { h.game.screen.writeAt(29, 1, std::string(80, 'y')); }, 29, 12,
         "yyConanyy"},
        {"the panel cleared",
         [](HeadlessGame& h) {
             h.game.screen.setRegion(29, 30);
             h.game.screen.clearRegion();
         },
         30, 50, "HP - 19/20 "},
        {"a lost hit point", [](HeadlessGame& h) { h.game.fighter(2).hp = 18; }, 30, 54, " 18/20 "},
        {"a new name", [](HeadlessGame& h) { h.game.nameOf(1) = "Merlin"; }, 29, 14, "Merlin"},
        {"the spell points hidden", [](HeadlessGame& h) { h.game.fighter(2).statusShown = 1; }, 30, 70, "SP -      "},
        {"nothing", [](HeadlessGame&) {}, 29, 60, "Computer"},
    };
    for (const Case& c : cases) {
        HeadlessGame h;
        setFighter(h.game, 1, "Conan", 20, 20, 9, 9);
        setFighter(h.game, 2, "Computer", 19, 20, 9, 9);
        drawStatus(h.game, status::kEraseAll);
        c.change(h);
        // Drawn with code 0, which erases no markers and clears no rows, so what is restored comes
        // from the items being written again.
        drawStatus(h.game, 0);
        EXPECT_EQ(h.text(c.row, c.column, static_cast<int>(c.shown.size())), c.shown) << c.what;
        EXPECT_EQ(h.game.screen.regionTop(), kMessageTop) << c.what;
        EXPECT_EQ(h.game.screen.regionBottom(), kMessageBottom) << c.what;
    }
}

}  // namespace
}  // namespace zem


namespace zem {
namespace {

// A point change in the middle of printing puts the cursor back exactly,
// also when the line before it ended in column 80.
TEST(PointChanges, KeepTheCursorAfterAFullRow) {
    // Kind 0 changes hit points and kind 1 spell points, as each has its own function that must
    // put the cursor back.
    for (int kind = 0; kind < 2; ++kind) {
        test::HeadlessGame h;
        setFighter(h.game, 1, "Ann", 10, 10, 10, 10);
        setFighter(h.game, 2, "Bob", 10, 10, 10, 10);
        h.game.screen.locate(4, 1);
        // Exactly 80 characters, so the row is full but the move to row 5 has not shown yet. The
        // point change then draws in the panel; if it lost this state on the way back, "next"
        // could overwrite the X or land on a wrong row.
        h.game.screen.print(std::string(79, '.') + "X");
        Int amount = 3;
        if (kind == 0) changeHp(h.game, amount, 2);
        else changeSp(h.game, amount, 2);
        h.game.screen.print("next");
        EXPECT_EQ(h.row(4), std::string(79, '.') + "X") << kind;
        EXPECT_EQ(h.row(5), "next") << kind;
    }
}

}  // namespace
}  // namespace zem
