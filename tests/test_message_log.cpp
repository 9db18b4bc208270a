// The message log: what the message area showed, in the screen's words and
// in order, and the narration's lines beside them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/messages.h"
#include "console/prompt.h"
#include "core/records/message_log.h"
#include "harness/headless.h"

namespace zem {
namespace {

using test::HeadlessGame;

// The log's lines as text, a narrated one with its mark.
std::vector<std::string> linesOf(const MessageLog& log) {
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < log.size(); ++i) {
        const LogLine& line = log.line(i);
        lines.push_back((line.kind == LineKind::Narrated ? "* " : "") + line.text);
    }
    return lines;
}

using Lines = std::vector<std::string>;

TEST(MessageLogFromTheScreen, EveryLineInOrderWithTheScreensWords) {
    HeadlessGame h;
    h.game.keepLog();
    clearMessages(h.game);
    printPlayerLine(h.game, 1);
    h.game.screen.newLine();  // an empty line is no message
    h.game.screen.print("Ann ToHit 12 -");
    h.game.screen.print(" 20 ");
    h.game.screen.newLine();
    printLine(h.game, "Hits - 36");
    EXPECT_EQ(linesOf(h.game.log), (Lines{"Player 1", "Ann ToHit 12 - 20", "Hits - 36"}));
}

// The awkward rows: one written on after its line ended, one drawn again
// with the same words, a key wait's own words, a line that wraps.
TEST(MessageLogFromTheScreen, ARowToldAgainKeepsOneLine) {
    const struct {
        const char* what;
        void (*write)(Game&);
        Lines expected;
    } cases[] = {
        {"a note added at the end of a line",
         [](Game& g) {
             printLine(g, "Spell Saved");
             printLine(g, "next");
             g.screen.locate(1, 12);
             printLine(g, " - 1/2 damage");
         },
         {"Spell Saved - 1/2 damage", "next"}},
        {"a screen drawn again",
         [](Game& g) {
             printLine(g, "INITs");
             printLine(g, "Ann: 3");
             g.screen.locate(2, 1);
             printLine(g, "Ann: 3");
         },
         {"INITs", "Ann: 3"}},
        {"other words on the same row are a line of their own",
         [](Game& g) {
             printLine(g, "Ann: 3");
             g.screen.locate(1, 1);
             printLine(g, "Bob: 4");
         },
         {"Ann: 3", "Bob: 4"}},
        {"the same words on a fresh screen are a line again",
         [](Game& g) {
             printPlayerLine(g, 1);
             clearMessages(g);
             printPlayerLine(g, 1);
         },
         {"Player 1", "Player 1"}},
        {"the key wait's words are no message",
         [](Game& g) {
             printLine(g, "Hits - 7");
             g.keys.discardWaiting();
             g.screen.locate(28, 32);
             g.screen.print("Press any key...");
             clearMessages(g);
         },
         {"Hits - 7"}},
        {"a question waits for its answer",
         [](Game& g) {
             g.screen.print("Select option: ");
             g.log.takeOpenRows();
             printLine(g, "5");
         },
         {"Select option: 5"}},
        {"a line longer than a row is one line a row",
         [](Game& g) { printLine(g, std::string(80, 'a') + "bc"); },
         {std::string(80, 'a'), "bc"}},
        {"the status panel is no message",
         [](Game& g) {
             g.nameOf(1) = "Ann";
             clearMessages(g);
             g.screen.setRegion(29, 30);
             printLine(g, "panel");
         },
         {}},
    };
    for (const auto& c : cases) {
        HeadlessGame h;
        h.game.keepLog();
        clearMessages(h.game);
        c.write(h.game);
        EXPECT_EQ(linesOf(h.game.log), c.expected) << c.what;
    }
}

// Past row 28 the message area scrolls: no line is lost, and a row written
// on after it moved up is still the same line.
TEST(MessageLogFromTheScreen, ScrollingLosesNothing) {
    HeadlessGame h;
    h.game.keepLog();
    clearMessages(h.game);
    Lines expected;
    for (int i = 1; i <= 40; ++i) {
        printLine(h.game, "line " + std::to_string(i));
        expected.push_back("line " + std::to_string(i));
    }
    h.game.screen.print("Saved");
    h.game.screen.newLine();  // scrolls: "Saved" moves up to row 27
    h.game.screen.locate(27, 6);
    printLine(h.game, " - 1/2 damage");
    expected.push_back("Saved - 1/2 damage");
    EXPECT_EQ(linesOf(h.game.log), expected);
}

TEST(MessageLogFromTheScreen, ACopyOfTheScreenTellsNobody) {
    HeadlessGame h;
    h.game.keepLog();
    clearMessages(h.game);
    Screen copy = h.game.screen;
    copy.print("not the game's");
    copy.newLine();
    EXPECT_TRUE(linesOf(h.game.log).empty());
}

// A narrated line told in the middle of a row follows that row.
TEST(MessageLogNarration, WaitsForTheRowUnderWay) {
    HeadlessGame h;
    h.game.keepLog();
    clearMessages(h.game);
    h.game.screen.print("Ann ToHit 12 -");
    h.game.log.narrate("told mid-row");
    EXPECT_EQ(h.game.log.text(), "* told mid-row\n");  // waiting, but in the text
    h.game.screen.print(" 20");
    h.game.screen.newLine();
    h.game.log.narrate("told after");
    EXPECT_EQ(linesOf(h.game.log), (Lines{"Ann ToHit 12 - 20", "* told mid-row", "* told after"}));
    EXPECT_EQ(h.game.log.text(), "Ann ToHit 12 - 20\n* told mid-row\n* told after\n");
}

TEST(MessageLogRing, KeepsTheLatestLinesOnceFull) {
    MessageLog log;
    static_assert(MessageLog::kCapacity >= 1000);
    const std::size_t total = MessageLog::kCapacity + 250;
    for (std::size_t i = 1; i <= total; ++i) log.narrate("line " + std::to_string(i));
    ASSERT_EQ(log.size(), MessageLog::kCapacity);
    EXPECT_EQ(log.line(0).text, "line 251");
    EXPECT_EQ(log.line(log.size() - 1).text, "line " + std::to_string(total));
}

// A row told as a line whose line has dropped out of a full ring starts a
// line of its own.
TEST(MessageLogRing, ARowWhoseLineDroppedIsANewLine) {
    HeadlessGame h;
    h.game.keepLog();
    clearMessages(h.game);
    printLine(h.game, "Spell Saved");
    for (std::size_t i = 0; i < MessageLog::kCapacity; ++i) h.game.log.narrate("filler");
    h.game.screen.locate(1, 12);
    printLine(h.game, " - 1/2 damage");
    EXPECT_EQ(h.game.log.line(h.game.log.size() - 1).text, "Spell Saved - 1/2 damage");
}

}  // namespace
}  // namespace zem
