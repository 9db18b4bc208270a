// The screen model: printing with its wrap and scroll, clipped writes, the
// regions, clearing, the cursor and the palette entry.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

#include "console/screen.h"

namespace zem {
namespace {

// Returns a row's text without its trailing blanks. On a blank row find_last_not_of gives npos,
// and npos + 1 wraps to 0, so erase(0) leaves an empty string; that is why "" stands for a blank
// row in the checks below.
std::string trimmedRow(const Screen& s, int row) {
    std::string t = s.rowText(row);
    t.erase(t.find_last_not_of(' ') + 1);
    return t;
}

// "Hi" fills columns 5 and 6 in colour 15. Column 7 must keep the starting colour 7, and the
// cursor must rest there, just past the text.
TEST(Screen, PrintsAtTheCursorInTheCurrentColour) {
    Screen s;
    s.locate(3, 5);
    s.setColour(15);
    s.print("Hi");
    EXPECT_EQ(trimmedRow(s, 3), "    Hi");
    EXPECT_EQ(s.cell(3, 5).colour, 15);
    EXPECT_EQ(s.cell(3, 7).colour, 7);
    EXPECT_EQ(s.row(), 3);
    EXPECT_EQ(s.column(), 7);
}

// The wrap is held back after column 80. "ab" fills columns 79 and 80 of row 1 with the cursor
// still on that row, and "c" then lands on row 2. A new line uses up the pending wrap: from row 5
// it leads to row 6, where counting both would give row 7.
TEST(Screen, WrapsOnlyWhenTheNextCharacterComes) {
    Screen s;
    s.locate(1, 79);
    s.print("ab");
    EXPECT_EQ(s.row(), 1) << "writing column 80 must not move to the next line yet";
    s.print("c");
    EXPECT_EQ(trimmedRow(s, 2), "c");
    s.locate(5, 80);
    s.print("x");
    s.newLine();
    EXPECT_EQ(s.row(), 6) << "a new line after column 80 is one line, not two";
}

TEST(Screen, ScrollsOnlyTheActiveRegion) {
    Screen s;
    s.locate(29, 1);
    s.print("panel");
    s.setRegion(1, 28);
    for (int i = 1; i <= 28; ++i) {
        s.print("line " + std::to_string(i));
        s.newLine();
    }
    EXPECT_EQ(trimmedRow(s, 1), "line 2");
    EXPECT_EQ(trimmedRow(s, 27), "line 28");
    EXPECT_EQ(trimmedRow(s, 28), "");
    EXPECT_EQ(trimmedRow(s, 29), "panel") << "rows below the region stay";
    EXPECT_EQ(s.row(), 28);
}

// With top and bottom both 29 there is no row to move text up to, so a scroll just blanks the row
// and the cursor stays on it.
TEST(Screen, OneRowRegionScrollsInPlace) {
    Screen s;
    s.setRegion(29, 29);
    s.print("-7");
    s.newLine();
    EXPECT_EQ(trimmedRow(s, 29), "");
    EXPECT_EQ(s.row(), 29);
}

// Home is the region's first row, here 2, not row 1 of the screen.
TEST(Screen, ClearingTheRegionLeavesTheRestAndHomesTheCursor) {
    Screen s;
    s.locate(1, 1);
    s.print("top");
    s.locate(10, 1);
    s.print("middle");
    s.setRegion(2, 28);
    s.clearRegion();
    EXPECT_EQ(trimmedRow(s, 1), "top");
    EXPECT_EQ(trimmedRow(s, 10), "");
    EXPECT_EQ(s.row(), 2);
    EXPECT_EQ(s.column(), 1);
}

// From column 74 there is room for 7 characters, so the 9 of the text are cut to " 100/10". Row 30
// is the region's bottom: had the text wrapped, the scroll would have carried it up into row 29,
// which must stay blank.
TEST(Screen, ClippedPrintNeverLeavesTheRow) {
    Screen s;
    s.setRegion(29, 30);
    s.locate(30, 74);
    s.printClipped(" 100/100 ");
    EXPECT_EQ(s.rowText(30).substr(73), " 100/10");
    EXPECT_EQ(trimmedRow(s, 29), "") << "nothing wrapped or scrolled";
}

TEST(Screen, PositionsOffTheScreenArePulledOntoIt) {
    Screen s;
    s.locate(0, -4);
    EXPECT_EQ(s.row(), 1);
    EXPECT_EQ(s.column(), 1);
    s.locate(99, 200);
    EXPECT_EQ(s.row(), 30);
    EXPECT_EQ(s.column(), 80);
    // Positions count from 1, so (0, 0) is off the screen; reading it on a blank screen must still
    // give a blank.
    EXPECT_EQ(s.cell(0, 0).ch, ' ');
}

// Each part is clamped to 0..63, not masked: 70 becomes 63, where keeping its low six bits would
// give 6, and -1 becomes 0.
TEST(Screen, PaletteEntryStaysWithinSixBits) {
    Screen s;
    EXPECT_EQ(s.palette15(), (Rgb{63, 63, 63}));
    s.setPalette15(Rgb{-1, 70, 20});
    EXPECT_EQ(s.palette15(), (Rgb{0, 63, 20}));
}

}  // namespace
}  // namespace zem

namespace zem {
namespace {

// After "X" in column 80 the cursor must carry the pending wrap, and setCursor must restore it.
// Were it pulled back to column 80, as locate does with larger columns, "Y" would overwrite "X".
TEST(ScreenCursor, SavedCursorKeepsAPendingWrap) {
    Screen s;
    s.locate(1, 80);
    s.print("X");
    const Screen::Cursor saved = s.cursor();
    s.locate(7, 7);
    s.setCursor(saved);
    s.print("Y");
    EXPECT_EQ(s.cell(1, 80).ch, 'X') << "the last column keeps its character";
    EXPECT_EQ(s.cell(2, 1).ch, 'Y') << "the next character goes to the next row";
}

TEST(ScreenCursor, NextCharacterPositionResolvesTheWrapAndItsScroll) {
    struct Case {
        // The region, then the cursor to set in it. Column 81 stands for a pending wrap after
        // column 80.
        int top, bottom, row, column;
        Screen::Cursor expected;
    } cases[] = {
        {1, 28, 5, 10, {5, 10}},   // no wrap pending
        {1, 28, 5, 81, {6, 1}},    // after column 80: the next row
        {1, 28, 28, 81, {28, 1}},  // on the last row of the region: it scrolls up
        {1, 30, 30, 81, {30, 1}},
    };
    for (const Case& c : cases) {
        Screen s;
        s.setRegion(c.top, c.bottom);
        // This must come after setRegion, which moves the cursor itself.
        s.setCursor({c.row, c.column});
        const Screen::Cursor next = s.nextCharacterPosition();
        EXPECT_EQ(next.row, c.expected.row) << c.row << "," << c.column;
        EXPECT_EQ(next.column, c.expected.column) << c.row << "," << c.column;
    }
}

// From row 1 of a three-row region the first two new lines move to rows 2 and 3; the other three
// find the cursor on the bottom row and scroll.
TEST(ScreenCursor, CountsTheScrollsOfTheRegion) {
    Screen s;
    s.setRegion(1, 3);
    const long before = s.scrolls();
    for (int i = 0; i < 5; ++i) s.newLine();
    EXPECT_EQ(s.scrolls() - before, 3);
}

}  // namespace
}  // namespace zem

namespace zem {
namespace {

// Text written in place or printed clipped: every length at every column
// puts each character, in the colour, exactly where it belongs, and nothing
// past column 80.
// A row of dots in colour 3 to write over, so that a cell written too many
// or too few shows.
void dotRow(Screen& s, int row) {
    // Colour 3 stays the current colour afterwards, so a caller sets its own before writing.
    s.setColour(3);
    s.writeAt(row, 1, std::string(Screen::kColumns, '.'));
}

// Runs through the 90 characters from '!' to 'z' and starts again. None is a blank, and no two
// within 80 neighbours are equal, so a character lost, doubled or shifted within a row shows.
std::string letters(std::size_t length) {
    std::string text;
    for (std::size_t i = 0; i < length; ++i) text += static_cast<char>('!' + i % 90);
    return text;
}


TEST(ScreenCells, EveryLengthAtEveryColumnLandsWhereItBelongs) {
    for (const bool printed : {false, true}) {
        for (std::size_t length = 0; length <= Screen::kColumns; ++length) {
            const std::string text = letters(length);
            for (int column = 1; column <= Screen::kColumns; ++column) {
                Screen s;
                dotRow(s, 5);
                s.setColour(12);
                // The cells from the column to the row's end, both included: column 78 leaves 3.
                const std::size_t room = static_cast<std::size_t>(Screen::kColumns - column + 1);
                if (printed) {
                    s.locate(5, column);
                    s.printClipped(text);
                } else {
                    s.writeAt(5, column, text);
                }
                for (int c = 1; c <= Screen::kColumns; ++c) {
                    // Left of the column this wraps to a huge number; the test c >= column comes
                    // first below, so text[i] is not read with it. With column 78 and length 5,
                    // cells 78 to 80 expect text[0] to text[2] and the last two characters are
                    // dropped.
                    const auto i = static_cast<std::size_t>(c - column);
                    const bool written = c >= column && i < std::min(length, room);
                    const Screen::Cell want = written ? Screen::Cell{text[i], 12} : Screen::Cell{'.', 3};
                    ASSERT_EQ(s.cell(5, c), want) << (printed ? "printed" : "written") << " length " << length
                                                  << " at column " << column << ", cell " << c;
                }
                // The neighbouring rows show whether text ran on past column 80 or was stored
                // before column 1.
                ASSERT_EQ(s.rowText(4), std::string(80, ' '));
                ASSERT_EQ(s.rowText(6), std::string(80, ' '));
            }
        }
    }
}
// Whatever was printed, scrolled or cleared before, a clearing must leave its
// rows blank and the others as they were.
TEST(ScreenCells, ClearingAfterAnyPrintsAndScrollsBlanksItsRows) {
    // The fixed seed repeats the same draws in each run of a build, so a failing round can be
    // reproduced.
    std::mt19937 draw(20261221);
    // Gives 0 to n - 1; n must be above 0.
    const auto below = [&](int n) { return static_cast<int>(draw() % static_cast<unsigned>(n)); };
    // One screen lives through all the rounds, so a clearing meets whatever the earlier prints,
    // scrolls and clearings left behind.
    Screen s;
    for (int round = 0; round < 20000; ++round) {
        const int top = 1 + below(Screen::kRows);
        // Keeps top <= bottom <= kRows: for top 30 the draw is below(1), which is 0, so bottom is
        // 30 too.
        const int bottom = top + below(Screen::kRows - top + 1);
        switch (below(5)) {
            case 0:
            case 1:
                s.setRegion(top, bottom);
                // Placed after setRegion and inside the region, so that long texts reach its
                // bottom row and scroll.
                s.locate(top + below(bottom - top + 1), 1 + below(Screen::kColumns));
                s.print(letters(static_cast<std::size_t>(below(200))));
                break;
            case 2: s.writeAt(1 + below(Screen::kRows), 1 + below(Screen::kColumns), letters(5)); break;
            case 3: {
                // Copied before the region is cleared, as the reference for the rows outside it.
                const Screen before = s;
                s.setRegion(top, bottom);
                s.clearRegion();
                for (int row = 1; row <= Screen::kRows; ++row) {
                    const bool cleared = row >= top && row <= bottom;
                    ASSERT_EQ(s.rowText(row), cleared ? std::string(80, ' ') : before.rowText(row))
                        << "round " << round << ", row " << row;
                    // rowText holds characters alone, so colours are compared cell by cell; a
                    // cleared cell must go back to light grey.
                    for (int column = 1; column <= Screen::kColumns; ++column) {
                        ASSERT_EQ(s.cell(row, column).colour, cleared ? Screen::kLightGrey : before.cell(row, column).colour);
                    }
                }
                break;
            }
            case 4: {
                const int row = 1 + below(Screen::kRows);
                s.clearRow(row);
                ASSERT_EQ(s.rowText(row), std::string(80, ' ')) << "round " << round;
                break;
            }
        }
    }
}

// The terminal sends a row again only when it differs from the row last
// presented: a character or a colour alone makes it differ, in any column.
TEST(ScreenCells, RowsAreTheSameOnlyWithEveryCharacterAndColour) {
    // One change made to a row that starts out equal on both screens, and whether the rows should
    // still compare equal after it.
    struct Case {
        const char* what;
        int column, colour;
        std::string text;
        bool same;
    } cases[] = {
        {"the same text", 1, 7, "abc", true},
        {"another character", 1, 7, "abd", false},
        {"another colour", 1, 15, "abc", false},
        {"the last column", 80, 7, "x", false},
        {"a blank written over a blank", 40, 7, " ", true},
    };
    for (const Case& c : cases) {
        Screen shown;
        shown.writeAt(6, 1, "abc");
        // Row 7 is written on one screen alone and must differ in each case, while row 5,
        // untouched on both, must match.
        shown.writeAt(7, 1, "only on the screen shown");
        Screen now;
        now.writeAt(6, 1, "abc");
        // Set after the common "abc" is written, so only the second text takes the case's colour.
        now.setColour(c.colour);
        now.writeAt(6, c.column, c.text);
        EXPECT_EQ(now.sameRow(6, shown), c.same) << c.what;
        EXPECT_TRUE(now.sameRow(5, shown)) << c.what;
        EXPECT_FALSE(now.sameRow(7, shown)) << c.what;
    }
}

// Row 12 lies outside the region 3 to 9, yet clearRow must blank it. The cursor stays at column
// 10, just past "abc" printed from column 7.
TEST(ScreenCells, ClearingARowLeavesTheRegionAndTheCursor) {
    Screen s;
    s.setRegion(3, 9);
    s.locate(5, 7);
    s.print("abc");
    s.writeAt(12, 1, "outside");
    s.clearRow(12);
    EXPECT_EQ(s.rowText(12), std::string(80, ' '));
    EXPECT_EQ(s.rowText(5).substr(6, 3), "abc");
    EXPECT_EQ(s.regionTop(), 3);
    EXPECT_EQ(s.regionBottom(), 9);
    EXPECT_EQ(s.row(), 5);
    EXPECT_EQ(s.column(), 10);
}

// A screen no one watches: whatever is done to it, its cells stay blank,
// printing and new lines neither move its cursor nor scroll it, and it
// takes the places, regions, colours and palettes it is given as a watched
// one does.
TEST(UnwatchedScreen, DrawsNothingButTakesItsPlacesRegionsAndColours) {
    std::mt19937 dice(7);
    // Both ends are included, unlike the draws by remainder above.
    const auto draw = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(dice); };
    Screen watched;
    Screen unwatched;
    unwatched.setWatched(false);
    for (int step = 0; step < 20000; ++step) {
        SCOPED_TRACE(step);
        const std::string text = letters(static_cast<std::size_t>(draw(0, 170)));
        // Rows 0 and 31 and columns 0, 81 and 82 lie off the screen, and bottom may come out above
        // row, so both screens must also adjust odd places and regions alike.
        const int row = draw(0, 31);
        const int column = draw(0, 82);
        const int bottom = draw(0, 31);
        // Runs the same act with the same arguments on both screens, so a later difference comes
        // from being watched or not.
        const auto both = [&](auto&& act) {
            act(watched);
            act(unwatched);
        };
        const Screen::Cursor before = unwatched.cursor();
        const int action = draw(0, 9);
        switch (action) {
            case 0: both([&](Screen& s) { s.print(text); }); break;
            case 1: both([&](Screen& s) { s.printClipped(text); }); break;
            case 2: both([&](Screen& s) { s.newLine(); }); break;
            case 3: both([&](Screen& s) { s.writeAt(row, column, text); }); break;
            case 4: both([&](Screen& s) { s.locate(row, column); }); break;
            case 5: both([&](Screen& s) { s.setRegion(row, bottom); }); break;
            case 6: both([&](Screen& s) { s.clearRegion(); }); break;
            case 7: both([&](Screen& s) { s.clearRow(row); }); break;
            case 8: both([&](Screen& s) { s.setColour(column); }); break;
            default: both([&](Screen& s) { s.setPalette15({row, column, row + column}); }); break;
        }
        const Screen::Cursor after = unwatched.cursor();
        // The two cursors drift apart, since printing moves the watched one alone. They are
        // compared just after locate, which sets an absolute place; after printing, the unwatched
        // cursor is held against its own earlier place.
        if (action <= 2) {  // printing and new lines leave the cursor where it was
            ASSERT_EQ(after.row, before.row);
            ASSERT_EQ(after.column, before.column);
        } else if (action == 4) {  // placing it puts it where it puts a watched one's
            ASSERT_EQ(after.row, watched.cursor().row);
            ASSERT_EQ(after.column, watched.cursor().column);
        }
        ASSERT_EQ(unwatched.scrolls(), 0);
        ASSERT_EQ(watched.regionTop(), unwatched.regionTop());
        ASSERT_EQ(watched.regionBottom(), unwatched.regionBottom());
        ASSERT_EQ(watched.colour(), unwatched.colour());
        ASSERT_EQ(watched.palette15(), unwatched.palette15());
    }
    // Without a scroll on the watched screen, the zero count of the unwatched one would prove
    // nothing.
    EXPECT_GT(watched.scrolls(), 0) << "the script scrolls a watched screen";
    for (int r = 1; r <= Screen::kRows; ++r) ASSERT_EQ(unwatched.rowText(r), std::string(80, ' ')) << "row " << r;
}

// What moves a watched screen's cursor leaves an unwatched one's in place.
TEST(UnwatchedScreen, PrintingAndNewLinesLeaveTheCursorInPlace) {
    Screen s;
    s.setWatched(false);
    s.setRegion(3, 4);
    // Three columns from the end of the region's bottom row: on a watched screen the 33 characters
    // below would wrap and scroll, and each new line would scroll again.
    s.locate(4, 78);
    s.print("a text that would wrap and scroll");
    s.printClipped("clipped");
    s.newLine();
    s.newLine();
    EXPECT_EQ(s.row(), 4);
    EXPECT_EQ(s.column(), 78);
    EXPECT_EQ(s.scrolls(), 0);
}

// "before" leaves the cursor at column 7. Turning watching off blanks the cells at once, and "
// unseen" neither shows nor moves the cursor, so "!" lands in column 7 behind six blanks.
TEST(UnwatchedScreen, WatchedAgainItStartsBlankAndKeepsWhatIsWritten) {
    Screen s;
    s.print("before");
    s.setWatched(false);
    EXPECT_FALSE(s.watched());
    EXPECT_EQ(s.rowText(1), std::string(80, ' ')) << "nothing of what it showed stays";
    s.print(" unseen");
    s.setWatched(true);
    EXPECT_EQ(s.rowText(1), std::string(80, ' '));
    EXPECT_EQ(s.column(), 7) << "the cursor stayed where it was while unseen";
    s.print("!");
    EXPECT_EQ(trimmedRow(s, 1), std::string(6, ' ') + "!");
}

}  // namespace
}  // namespace zem
