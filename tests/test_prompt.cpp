// The prompt script interpreter: modes, keys, typed lines, Tab, the split
// list, menu lines and hot keys.
#include <gtest/gtest.h>

#include "console/prompt.h"
#include "console/status.h"
#include "harness/headless.h"

namespace zem {
namespace {

using test::HeadlessGame;
using test::ScriptExhausted;
using namespace std::chrono_literals;

// Entry 0 of the list is not used: the pieces stand at 1 to tokenCount. Copying just these leaves
// out the empty entries behind them.
std::vector<std::string> pieces(const Game& g) {
    return {g.state.tokens.begin() + 1, g.state.tokens.begin() + 1 + g.state.tokenCount};
}

TEST(Split, CutsAtEveryTilde) {
    // A tilde ends a piece, so one at the very end adds no empty piece: "a~b~" gives two. Empty
    // text still gives one empty piece, and so does "~" alone, while a tilde at the start or a
    // doubled one leaves an empty piece in its place.
    const std::pair<std::string, std::vector<std::string>> cases[] = {
        {"a~b", {"a", "b"}}, {"a~b~", {"a", "b"}},  {"", {""}},           {"~a", {"", "a"}},
        {"~", {""}},         {"M~B~C~P~O", {"M", "B", "C", "P", "O"}}, {"a~~b", {"a", "", "b"}},
    };
    for (const auto& [text, expected] : cases) {
        HeadlessGame h;
        split(h.game, text);
        EXPECT_EQ(pieces(h.game), expected) << text;
    }
}

TEST(Split, EmptiesTheWholeListFirst) {
    HeadlessGame h;
    split(h.game, "a~b~c~d");
    split(h.game, "x");
    EXPECT_EQ(h.game.state.tokenCount, 1);
    // Three pieces of the longer split would be left over here if the second split overwrote just
    // the first entry.
    EXPECT_EQ(h.game.state.tokens[2], "");
    // Entries 0 to 100 exist after a split, although a fresh GameState starts with 76.
    EXPECT_EQ(h.game.state.tokens.size(), 101u);
}

TEST(Split, KeepsAtMostAHundredPieces) {
    HeadlessGame h;
    std::string text;
    for (int i = 1; i <= 150; ++i) text += std::to_string(i) + "~";
    split(h.game, text);
    // Pieces 101 to 150 are dropped without an error, and the earlier ones stay as they were.
    EXPECT_EQ(h.game.state.tokenCount, 100);
    EXPECT_EQ(h.game.state.tokens[100], "100");
}

TEST(Prompt, KeysTypedBeforeThePromptAreDiscarded) {
    HeadlessGame h;
    // typeAhead puts the 1 in the buffer before the prompt starts, press queues the 2 for when the
    // prompt waits. Both are listed answers, so the result tells which one was read.
    h.keys.typeAhead("1").press("2");
    EXPECT_EQ(prompt(h.game, "prnt!pauz!1~2~3"), "2");
    EXPECT_EQ(h.keys.discarded, std::vector<std::string>{"1"});
}

TEST(Prompt, KeysTypedDuringAPauseAreDiscardedByTheNextPrompt) {
    HeadlessGame h;
    // The 3 comes 200 ms after the 1, inside the pause of 666,667 microseconds that follows the
    // answer. The first prompt does not read it, and the second drops it before it starts to wait.
    h.keys.press("1").pressAfter(200ms, "3").press("2");
    EXPECT_EQ(prompt(h.game, "prnt!pauz!1~2~3"), "1");  // pauses two thirds of a second
    EXPECT_EQ(prompt(h.game, "1~2~3"), "2");
    EXPECT_EQ(h.keys.discarded, std::vector<std::string>{"3"});
}

TEST(Prompt, PlainScriptsIgnoreCaseAndAnswerInCapitals) {
    HeadlessGame h;
    // The x is not listed and is passed over; the small m matches the listed M.
    h.keys.press("x").press("m");
    EXPECT_EQ(prompt(h.game, "M~B~C~P~O"), "M");
    EXPECT_EQ(h.row(1), "") << "nothing is echoed";
}

TEST(Prompt, UnlistedKeysKeepThePromptWaiting) {
    HeadlessGame h;
    // An extended key is a NUL followed by a second character. The length is given because a
    // string built from the bare literal would end at the NUL.
    h.keys.press("b").press("X").press("\r").press(std::string("\0H", 2));
    // A prompt that would wait for ever runs the key script dry instead, and the harness throws
    // ScriptExhausted. That exception stands for "still waiting" in these tests.
    EXPECT_THROW(prompt(h.game, "M~A~C~P~O"), ScriptExhausted);
    EXPECT_EQ(h.keys.remaining(), 0u);
}

TEST(Prompt, ExtendedKeysMatchNoSingleLetter) {
    HeadlessGame h;
    h.keys.press(std::string("\0K", 2)).press("k");
    EXPECT_EQ(prompt(h.game, "K~H"), "K");
}

TEST(Prompt, PrintEchoesTheAnswerAndPauseWaitsTwoThirds) {
    HeadlessGame h;
    h.game.screen.print("Select option: ");
    h.keys.press("3");
    EXPECT_EQ(prompt(h.game, "PRNT!PAUZ!1~2~3~4"), "3");
    EXPECT_EQ(h.row(1), "Select option: 3");
    EXPECT_EQ(h.game.screen.row(), 2);
    EXPECT_EQ(h.game.clock.now(), 666'667us);
}

TEST(Prompt, CommandsAreRecognisedInEitherCase) {
    HeadlessGame h;
    h.keys.press("1").press("2");
    EXPECT_EQ(prompt(h.game, "Prnt!1~2"), "1");
    EXPECT_EQ(prompt(h.game, "prnt!pauz!1~2"), "2");
    EXPECT_EQ(h.row(1), "1");
    EXPECT_EQ(h.row(2), "2");
}

TEST(Prompt, CaseModeComparesExactly) {
    HeadlessGame h;
    // The first two keys answer one prompt each. The third prompt passes over the second A and
    // takes the last a.
    h.keys.press("a").press("A").press("A").press("a");
    EXPECT_EQ(prompt(h.game, "CASE!a~A"), "a");
    EXPECT_EQ(prompt(h.game, "CASE!a~A"), "A");
    EXPECT_EQ(prompt(h.game, "CASE!a"), "a") << "A is ignored when only a is listed";
}

TEST(Prompt, PressAnyKeyShowsItsLineAndDoesNotPause) {
    // A pauz! after not=! without keys has no effect: both scripts must leave the clock at 0.
    for (const char* script : {"not=!", "not=!pauz!"}) {
        HeadlessGame h;
        h.game.screen.locate(4, 1);
        h.keys.press("\r");
        EXPECT_EQ(prompt(h.game, script), "") << script;
        // The text starts in column 32 and is 16 characters long, so the cursor ends in column 48,
        // checked below.
        EXPECT_EQ(h.text(28, 32, 16), "Press any key...") << script;
        EXPECT_EQ(h.game.screen.row(), 28);
        EXPECT_EQ(h.game.screen.column(), 48) << "no new line after it";
        EXPECT_EQ(h.game.clock.now(), 0us) << script << " must not pause";
    }
}

TEST(Prompt, PressAnyKeyOnItsOwnIsTheNotEqualPromptWithoutKeys) {
    // Each way: typed-ahead keys dropped, one key taken, the line where the
    // script prompt puts it and no pause.
    HeadlessGame byScript;
    HeadlessGame direct;
    for (HeadlessGame* h : {&byScript, &direct}) {
        h->game.screen.locate(4, 1);
        // The three keys play different parts: x must be dropped, y must be the key taken, and z
        // must be left for the prompt at the end.
        h->keys.typeAhead("x").press("y").press("z");
    }
    EXPECT_EQ(prompt(byScript.game, "not=!"), "");
    pressAnyKey(direct.game);
    for (HeadlessGame* h : {&byScript, &direct}) {
        EXPECT_EQ(h->keys.discarded, std::vector<std::string>{"x"});
        EXPECT_EQ(h->text(28, 32, 16), "Press any key...");
        EXPECT_EQ(h->game.screen.row(), 28);
        EXPECT_EQ(h->game.screen.column(), 48);
        EXPECT_EQ(h->game.clock.now(), 0us);
        // If the call before had taken two keys, z would be gone and this prompt would throw
        // ScriptExhausted.
        EXPECT_EQ(prompt(h->game, "1~z"), "Z") << "only the first key was taken";
    }
}

TEST(Prompt, NotEqualWithOptionsTakesTheFirstOtherKey) {
    HeadlessGame h;
    h.keys.press("x").press("Y").press("z");
    // x and Y are listed and therefore ignored. The answer comes back as typed, a small z, not in
    // capitals as with a plain script.
    EXPECT_EQ(prompt(h.game, "NOT=!x~Y"), "z");
    // With keys listed, the "Press any key..." line is not shown.
    EXPECT_EQ(h.row(28), "");
}

TEST(Prompt, TwoKeyModeJoinsASecondKeyWithinHalfASecond) {
    const std::string script = "LNPZ!~B~BA~E";
    struct Case {
        const char* what;
        // No value means that no second key comes at all; the prompt must then settle for B when
        // its wait is over.
        std::optional<Micros> gap;
        std::string expected;
    } cases[] = {
        {"B alone", std::nullopt, "B"},
        {"A just under half a second later", 499'999us, "BA"},
        {"A at exactly half a second", 500'000us, "BA"},
        {"A just over half a second later", 500'001us, "B"},
    };
    for (const Case& c : cases) {
        HeadlessGame h;
        h.keys.press("b");
        // The gap counts from the b. The window includes its end: an A at 500,000 microseconds
        // still makes BA, one at 500,001 comes too late.
        if (c.gap) h.keys.pressAfter(*c.gap, "a");
        EXPECT_EQ(prompt(h.game, script), c.expected) << c.what;
    }
}

TEST(Prompt, TwoKeyModeIgnoresAPairThatMatchesNothing) {
    HeadlessGame h;
    // The X comes within the window and makes BX, which is not listed. The pair is dropped whole:
    // the prompt does not fall back to B, although B alone would be an answer.
    h.keys.press("B").pressAfter(100ms, "X").press("e");
    EXPECT_EQ(prompt(h.game, "LNPZ!~B~BA~E"), "E");
}

TEST(LinePrompt, BackspaceEditsAndTheLineStaysOnScreen) {
    HeadlessGame h;
    h.game.screen.print("Name? ");
    // The backspace takes off the second n and the e follows, so Ann becomes Ane.
    h.keys.pressEach("Ann").press("\b").press("e").press("\r");
    EXPECT_EQ(prompt(h.game, "line!"), "Ane");
    EXPECT_EQ(h.row(1), "Name? Ane");
    EXPECT_EQ(h.game.screen.row(), 2) << "a new line follows the answer";
}

TEST(LinePrompt, EnterAndBackspaceOnAnEmptyLineDoNothing) {
    HeadlessGame h;
    // The first Enter and the backspace meet an empty line and change nothing, and the second
    // Enter still does not end the prompt. An empty answer therefore cannot come from a typed
    // line.
    h.keys.press("\r").press("\b").press("\r").pressEach("Bo").press("\r");
    EXPECT_EQ(prompt(h.game, "LINE!"), "Bo");
    EXPECT_EQ(h.row(1), "Bo");
}

TEST(LinePrompt, TakesOnlyPrintableCharactersUpToThirtyTwo) {
    HeadlessGame h;
    // Escape, the extended key and \x01 are not taken into the line. The blank and the tilde are,
    // and they count towards the 32.
    h.keys.press("\x1b").press(std::string("\0H", 2)).press("\x01").press(" ").press("~");
    // After the blank and the tilde there is room for 30 of the 40 x; the rest are ignored, and
    // the Enter still ends the line.
    h.keys.pressEach(std::string(40, 'x')).press("\r");
    EXPECT_EQ(prompt(h.game, "line!"), " ~" + std::string(30, 'x'));
    EXPECT_EQ(h.row(1), " ~" + std::string(30, 'x'));
}

TEST(LinePrompt, BlanksAtTheEndsAreKept) {
    HeadlessGame h;
    h.keys.pressEach("  Al ").press("\r");
    EXPECT_EQ(prompt(h.game, "line!"), "  Al ");
}

TEST(TabKey, OneTabHidesOrShowsBothValues) {
    HeadlessGame h;
    h.game.state.turnPlayer = 1;
    // 3 means both values are shown, 0 neither, 1 hit points and 2 spell points.
    h.game.fighter(1).statusShown = 3;
    h.game.fighter(1).hp = 5;
    h.game.fighter(1).maxHp = 5;
    h.game.screen.locate(6, 9);
    h.keys.press("\t").press("2");
    EXPECT_EQ(prompt(h.game, "1~2"), "2");
    EXPECT_EQ(h.game.fighter(1).statusShown, 0);
    // Hiding must also blank the old figures on row 30, not just change the stored value.
    EXPECT_EQ(h.text(30, 7, 6), "      ");
    EXPECT_EQ(h.game.screen.row(), 6) << "the cursor goes back where it was";
    EXPECT_EQ(h.game.screen.column(), 9);

    // The same single Tab now finds 0 and brings back 3, so the figures are printed again.
    h.keys.press("\t").press("1");
    EXPECT_EQ(prompt(h.game, "1~2"), "1");
    EXPECT_EQ(h.game.fighter(1).statusShown, 3);
    EXPECT_EQ(h.text(30, 7, 5), " 5/5 ");
}

TEST(TabKey, QuickSecondAndThirdTabsChooseHitPointsThenSpellPoints) {
    struct Case {
        int tabs;
        Int expected;
    } cases[] = {{2, 1}, {3, 2}};
    for (const Case& c : cases) {
        HeadlessGame h;
        h.game.state.turnPlayer = 2;
        h.game.fighter(2).statusShown = 3;
        h.keys.press("\t");
        // 300 ms is less than the third of a second that a Tab waits for the next one, so the Tabs
        // count as one series. Two of them choose 1 and three choose 2, whatever was shown before.
        for (int i = 1; i < c.tabs; ++i) h.keys.pressAfter(300ms, "\t");
        h.keys.press("p");
        EXPECT_EQ(prompt(h.game, "P~O"), "P");
        EXPECT_EQ(h.game.fighter(2).statusShown, c.expected) << c.tabs << " tabs";
        EXPECT_EQ(h.game.fighter(1).statusShown, 0) << "only the acting combatant changes";
    }
}

TEST(TabKey, ASlowSecondTabCountsAsANewTab) {
    HeadlessGame h;
    h.game.state.turnPlayer = 1;
    h.game.fighter(1).statusShown = 3;
    // A Tab queued with press comes after the first one's wait has run out. It toggles 0 back to 3
    // instead of choosing 1, as a quick second Tab would.
    h.keys.press("\t").press("\t").press("1");
    EXPECT_EQ(prompt(h.game, "1"), "1");
    EXPECT_EQ(h.game.fighter(1).statusShown, 3) << "off, then on again";
}

TEST(TabKey, IsNotTypedIntoALine) {
    HeadlessGame h;
    h.game.state.turnPlayer = 1;
    h.game.fighter(1).statusShown = 3;
    // The Tab in the middle neither ends the line nor loses the A already typed; it still switches
    // the status, as the check of statusShown shows.
    h.keys.press("A").press("\t").press("b").press("\r");
    EXPECT_EQ(prompt(h.game, "line!"), "Ab");
    EXPECT_EQ(h.game.fighter(1).statusShown, 0);
    EXPECT_EQ(h.row(1), "Ab");
}

// Turns the colours of one row into text so that a failure shows the pattern: W for colour 15, a
// dot for any other. Columns count from 1.
std::string colours(const HeadlessGame& h, int row, int length) {
    std::string result;
    for (int c = 1; c <= length; ++c) result += h.colourAt(row, c) == 15 ? 'W' : '.';
    return result;
}

TEST(MenuLine, HighlightsTheHotPositionsInOrder) {
    // Positions count from 1 and are used in rising order. One that has been passed or cannot be
    // reached blocks those behind it: "3~1" lights the 3 alone, and in "x~2" the x is no position,
    // so the 2 is never reached.
    struct Case {
        std::string text, hot, printed, highlights;
    } cases[] = {
        {"Melee Attack, Back Off, ", "1~15", "Melee Attack, Back Off, ", "W.............W........."},
        {"0 - Exit game", "1", "0 - Exit game", "W............"},
        {"Hi", "5", "Hi", ".."},
        {"abcd", "x~2", "abcd", "...."},
        {"abcd", "3~1", "abcd", "..W."},
        {"abcd", "", "abcd", "...."},
        {"abcd", "2~4", "abcd", ".W.W"},
    };
    for (const Case& c : cases) {
        HeadlessGame h;
        menuLine(h.game, c.text, c.hot);
        // row gives the text without its trailing blanks, so the expected text is trimmed too. The
        // colours below are compared over the full length.
        EXPECT_EQ(h.row(1), trimBlanks(c.printed)) << c.text << " / " << c.hot;
        EXPECT_EQ(colours(h, 1, static_cast<int>(c.printed.size())), c.highlights) << c.text << " / " << c.hot;
        EXPECT_EQ(h.game.screen.row(), 2) << "the line ends";
        // The colour must be back at 7 after the line, or later text would come out highlighted.
        EXPECT_EQ(h.game.screen.colour(), 7);
    }
}

TEST(MenuLine, ASemicolonKeepsTheLineOpen) {
    HeadlessGame h;
    // The closing semicolon is not printed; it just holds back the new line.
    menuLine(h.game, "Cast, ;", "1");
    // Hot positions count from the start of this text, not of the row: 1 and 7 light columns 7 and
    // 13, because "Cast, " already fills six.
    menuLine(h.game, "Pass, Options", "1~7");
    EXPECT_EQ(h.row(1), "Cast, Pass, Options");
    EXPECT_EQ(colours(h, 1, 19), "W.....W.....W......");
    EXPECT_EQ(h.game.screen.row(), 2);
}

TEST(MenuPrompt, PrintsTheLineThenAsks) {
    HeadlessGame h;
    h.keys.press("t");
    // The semicolon keeps the answer on the row of the question. The tilde before F makes an empty
    // first piece, which no key matches, so scripts can be built by adding "~" and a key each
    // time.
    EXPECT_EQ(menuPrompt(h.game, "Class? ;", "", "prnt!pauz!~F~M~T"), "T");
    EXPECT_EQ(h.row(1), "Class? T");
}

TEST(HotKeys, EveryEntryGetsAFreeLetterOrPair) {
    // The order matters, since each entry gets what the ones before it left free. Backlash finds B
    // taken by Bolt and gets a; Stop finds S, t, o and p all taken and gets the pair St.
    const std::vector<std::pair<std::string, std::string>> spellMenu = {
        {"Regeneration", "R"},     {"Chain Lightning", "C"}, {"Drain", "D"},         {"Leech", "L"},
        {"Bolt", "B"},             {"Slow", "S"},            {"Backlash", "a"},      {"Lightning Strike", "i"},
        {"Protection", "P"},       {"Spell Drain", "e"},     {"Ball Of Fire", "O"},  {"Shield", "h"},
        {"Transmute", "T"},        {"Evade", "v"},           {"Stop", "St"},         {"Reflect", "f"},
        {"Magic Flares", "M"},     {"Diffuse", "u"},         {"Immune", "n"},        {"Wind", "W"},
        {"Sacrifice", "Sa"},       {"Fire Wall", "Fi"},      {"Depress", "De"},      {"Smoke", "k"},
        {"Exit", "x"},
    };
    std::string used;
    for (const auto& [name, key] : spellMenu) {
        // used is passed on from entry to entry, and hotKeyFor adds the new key to it.
        const std::string hot = hotKeyFor(used, name);
        std::string shown;
        // The hot list is one position or two joined by a tilde. Turning the positions back into
        // letters checks that the highlighted letters are the key to press.
        for (const std::string& position : {hot.substr(0, hot.find('~')),
                                            hot.find('~') == std::string::npos ? "" : hot.substr(hot.find('~') + 1)}) {
            if (!position.empty()) shown += name[std::stoul(position) - 1];
        }
        EXPECT_EQ(shown, key) << name << " got hot list " << hot;
    }
    // The collected keys already begin with a tilde, so they fit between the mode word and the
    // last option. A small e and a capital E both stand in the result.
    EXPECT_EQ("LNPZ!" + used + "~E", "LNPZ!~R~C~D~L~B~S~a~i~P~e~O~h~T~v~St~f~M~u~n~W~Sa~Fi~De~k~x~E");
}

TEST(HotKeys, ReturnsPositionsAndRecordsTheKey) {
    struct Case {
        // used is the list before the call and usedAfter the list after it; hot holds the
        // positions to highlight. With no free key, hot is empty and the list stays as it was.
        std::string used, name, hot, usedAfter;
    } cases[] = {
        {"", "Fighter", "1", "~F"},
        {"~F", "Mage", "1", "~F~M"},
        {"~F~M", "Thief", "1", "~F~M~T"},
        {"~M", "Monk", "2", "~M~o"},
        {"~B", "Ball Of Fire", "2", "~B~a"},
        {"~B~A~L", "Ball Of Fire", "6", "~B~A~L~O"},  // the letter after the blank
        {"~S~T~O~P", "Stop", "1~2", "~S~T~O~P~St"},
        {"~S~A", "Sa", "1~2", "~S~A~Sa"},            // a pair is not found across a tilde
        {"~A~B~Ab", "AB", "", "~A~B~Ab"},            // nothing free: no highlight, no key
        {"", "", "", ""},
    };
    for (const Case& c : cases) {
        // hotKeyFor changes the list it is given, so it works on a copy of the constant row.
        std::string used = c.used;
        EXPECT_EQ(hotKeyFor(used, c.name), c.hot) << c.name << " against " << c.used;
        EXPECT_EQ(used, c.usedAfter) << c.name << " against " << c.used;
    }
}

}  // namespace
}  // namespace zem

namespace zem {
namespace {

// Whatever is typed, a prompt either answers or keeps waiting; it never
// crashes, and the cursor never leaves the screen.
TEST(Prompt, SurvivesAnyKeysAtAnyPrompt) {
    const std::vector<std::string> keyPool = {"a", "Z", "1", "~", " ", "\t", "\r", "\b", "\x1b", "\x7f",
                                              std::string("\0H", 2), std::string("\0;", 2), "\x01", "\xe9"};
    const char* scripts[] = {"line!", "LNPZ!~B~BA~E", "CASE!a~A", "NOT=!x", "prnt!pauz!1~2", "M~B~C~P~O", ""};
    // A fixed start value makes the same keys come on each run, so a failure can be repeated.
    std::uint32_t seed = 12345;
    auto nextIndex = [&](std::size_t n) {
        // Unsigned arithmetic wraps by definition, which this generator relies on.
        seed = seed * 1103515245u + 12345u;
        // The low bits of such a generator repeat after a short cycle, so the lowest eight are
        // left out before the remainder is taken.
        return static_cast<std::size_t>((seed >> 8) % n);
    };
    for (const char* script : scripts) {
        // Column 70 is close to the right edge, so typed text soon wraps. From row 28 it also
        // comes to the lower end of the play area.
        for (int start : {1, 28}) {
            test::HeadlessGame h;
            h.game.state.turnPlayer = 1;
            h.game.screen.locate(start, 70);
            for (int i = 0; i < 300; ++i) {
                if (nextIndex(3) == 0) {
                    // Gaps of up to 699,999 microseconds fall on both sides of the Tab's third of
                    // a second and the half second for a second key.
                    h.keys.pressAfter(std::chrono::microseconds(nextIndex(700'000)), keyPool[nextIndex(keyPool.size())]);
                } else {
                    h.keys.press(keyPool[nextIndex(keyPool.size())]);
                }
            }
            // Running out of keys is the normal end here, so that one exception is caught. Any
            // other one escapes and fails the test.
            try {
                while (h.keys.remaining() > 0) prompt(h.game, script);
            } catch (const test::ScriptExhausted&) {
            }
            EXPECT_GE(h.game.screen.row(), 1) << script;
            EXPECT_LE(h.game.screen.row(), 30) << script;
            EXPECT_LE(h.game.screen.column(), 80) << script;
        }
    }
}

}  // namespace
}  // namespace zem

namespace zem {
namespace {

using test::HeadlessGame;

// A row filled to its last column leaves the cursor waiting to wrap; the
// prompt after it must work from the next row, not from column 80.
void fillRowToTheEnd(HeadlessGame& h, int row) {
    h.game.screen.locate(row, 1);
    // 79 dots and the X make exactly 80 characters, so the last one fills column 80 and the wrap
    // is still pending.
    h.game.screen.print(std::string(79, '.') + "X");
}

TEST(PromptAfterAFullRow, BackspaceRedrawsOnTheNextRow) {
    HeadlessGame h;
    fillRowToTheEnd(h, 1);
    // The backspace has to redraw from where the answer began. Taking that to be column 80 of row
    // 1 would damage the X, which is checked below.
    h.keys.press("a").press("b").press("\b").press("\r");
    EXPECT_EQ(prompt(h.game, "line!"), "a");
    EXPECT_EQ(h.row(1), std::string(79, '.') + "X");
    EXPECT_EQ(h.row(2), "a");
    EXPECT_EQ(h.game.screen.row(), 3);
}

TEST(PromptAfterAFullRow, BackspaceOnTheLastRowFollowsTheScroll) {
    HeadlessGame h;
    // With rows 1 to 28 as the region, writing on after a full row 28 scrolls the rows up. The
    // remembered start of the answer has to move up with them.
    h.game.screen.setRegion(1, 28);
    fillRowToTheEnd(h, 28);
    h.keys.press("a").press("b").press("\b").press("c").press("\r");
    EXPECT_EQ(prompt(h.game, "line!"), "ac");
    // The echo scrolled the full row up to 27, the Enter once more to 26.
    EXPECT_EQ(h.row(26), std::string(79, '.') + "X");
    EXPECT_EQ(h.row(27), "ac");
}

TEST(PromptAfterAFullRow, BackspaceAfterTheAnswerWrapsAtTheBottom) {
    HeadlessGame h;
    h.game.screen.setRegion(1, 28);
    h.game.screen.locate(28, 70);
    // From column 70, eleven letters fit, a to k; l, m and n go to the next row and cause the
    // first scroll. The two backspaces remove n and m, so l is left alone after the wrap.
    h.keys.pressEach("abcdefghijklmn").press("\b").press("\b").press("\r");
    EXPECT_EQ(prompt(h.game, "line!"), "abcdefghijkl");
    EXPECT_EQ(h.row(25), "") << "the region scrolled once for the wrap and once for the Enter";
    EXPECT_EQ(h.text(26, 70, 11), "abcdefghijk") << "the part before the wrap scrolled up";
    EXPECT_EQ(h.row(27), "l");
}

TEST(PromptAfterAFullRow, TabPutsTheCursorBackOnTheNextRow) {
    HeadlessGame h;
    h.game.state.turnPlayer = 1;
    h.game.fighter(1).statusShown = 3;
    fillRowToTheEnd(h, 1);
    // The Tab draws the status elsewhere and then restores the cursor. The pending wrap must be
    // restored too, or the a would overwrite the X in column 80.
    h.keys.press("\t").press("a").press("\r");
    EXPECT_EQ(prompt(h.game, "line!"), "a");
    EXPECT_EQ(h.row(1), std::string(79, '.') + "X");
    EXPECT_EQ(h.row(2), "a");
}

}  // namespace
}  // namespace zem

namespace zem {
namespace {

using test::HeadlessGame;

// The spell menu's script: one- and two-letter keys.
const std::string kSpellScript = "LNPZ!~B~BA~E";

TEST(TabAtATwoKeyPrompt, QuickTabsToggleAndAreNeverJoined) {
    struct Case {
        int tabs;
        Int expected;
    } cases[] = {{1, 0}, {2, 1}, {3, 2}};
    for (const Case& c : cases) {
        HeadlessGame h;
        h.game.state.turnPlayer = 1;
        h.game.fighter(1).statusShown = 3;
        h.keys.press("\t");
        // 300 ms lies within the Tab's own window and also within the half second for a second
        // key, so the Tabs could be mistaken for a pair here.
        for (int i = 1; i < c.tabs; ++i) h.keys.pressAfter(300ms, "\t");
        h.keys.press("e");
        EXPECT_EQ(prompt(h.game, kSpellScript), "E") << c.tabs << " tabs";
        EXPECT_EQ(h.game.fighter(1).statusShown, c.expected) << c.tabs << " tabs";
    }
}

TEST(TabAtATwoKeyPrompt, ATabAsSecondKeyTogglesAndTheFirstKeyStandsAlone) {
    HeadlessGame h;
    h.game.state.turnPlayer = 1;
    h.game.fighter(1).statusShown = 3;
    // The Tab comes while the prompt waits for a partner to the b. It ends that wait: B is the
    // answer, and the e is not read.
    h.keys.press("b").pressAfter(100ms, "\t").press("e");
    EXPECT_EQ(prompt(h.game, kSpellScript), "B");
    EXPECT_EQ(h.game.fighter(1).statusShown, 0);
    EXPECT_EQ(h.keys.remaining(), 1u) << "the E is still to come";
}

TEST(TabAtATwoKeyPrompt, ATabTogglesAtOnceWithoutTheSecondKeyWindow) {
    HeadlessGame h;
    h.game.state.turnPlayer = 1;
    h.game.fighter(1).statusShown = 3;
    // After the Tab has had its effect, the prompt must still join b and a as usual.
    h.keys.press("\t").press("b").pressAfter(100ms, "a");
    EXPECT_EQ(prompt(h.game, kSpellScript), "BA");
    EXPECT_EQ(h.game.fighter(1).statusShown, 0);
    // The Tab's own third of a second, then B and A: no half-second wait for a partner.
    ASSERT_FALSE(h.clock.waits.empty());
    // An entry of waits holds the time at which the wait began and its length. A wait of 500,000
    // here would mean that the Tab was held back for a second key.
    EXPECT_EQ(h.clock.waits.front().first, 0us);
    EXPECT_EQ(h.clock.waits.front().second, 333'334us) << "the first wait is the Tab's pause";
}

}  // namespace
}  // namespace zem

namespace zem {
namespace {

// The split list holds the pieces of the last text split: a prompt's options
// and a menu line's hot list replace what was there; the "Press any key..."
// path splits nothing.
TEST(SplitList, PromptsAndMenuLinesLeaveTheirOwnPieces) {
    // The expected pieces show what is cut off before the split: prnt! and pauz! are gone, while
    // LNPZ! stays as the first piece. A typed line leaves one empty piece, as splitting empty text
    // does.
    struct Case {
        const char* what;
        std::vector<std::string> keys;
        void (*run)(Game&);
        std::vector<std::string> pieces;
    } cases[] = {
        {"a menu line", {}, [](Game& g) { menuLine(g, "Melee Attack, Back Off, ;", "1~15"); }, {"1", "15"}},
        {"a menu line without hot keys", {}, [](Game& g) { menuLine(g, "abc", ""); }, {""}},
        {"a numbered menu", {"2"}, [](Game& g) { prompt(g, "prnt!pauz!1~2~3~4"); }, {"1", "2", "3", "4"}},
        {"the spell menu", {"e"}, [](Game& g) { prompt(g, "LNPZ!~B~BA~E"); }, {"LNPZ!", "B", "BA", "E"}},
        {"a typed line", {"x", "\r"}, [](Game& g) { prompt(g, "line!"); }, {""}},
        {"any key but the listed", {"b"}, [](Game& g) { prompt(g, "not=!a~"); }, {"a"}},
        {"press any key", {"q"}, [](Game& g) { prompt(g, "not=!"); }, {"old", "pieces", "here"}},
    };
    for (const Case& c : cases) {
        HeadlessGame h;
        // Known old pieces go in first, so a path that splits nothing can be told from one that
        // leaves an empty list.
        split(h.game, "old~pieces~here");
        for (const std::string& key : c.keys) h.keys.press(key);
        c.run(h.game);
        EXPECT_EQ(pieces(h.game), c.pieces) << c.what;
    }
}

// Which characters of a menu line came out white, row after row.
std::string whites(const HeadlessGame& h, std::size_t length) {
    // Unlike colours, this follows text that wraps at column 80: index 79 is row 1, column 80, and
    // index 80 is row 2, column 1.
    std::string result;
    for (std::size_t i = 0; i < length; ++i) {
        const int row = 1 + static_cast<int>(i / 80);
        const int column = 1 + static_cast<int>(i % 80);
        result += h.colourAt(row, column) == 15 ? 'W' : '.';
    }
    return result;
}

TEST(MenuLineHotList, ReadsEveryKindOfPosition) {
    // A position is read as a number, so " 3", "00003" and "2.0" work. An empty piece, 0 or 1.5
    // matches no column and blocks the rest: "1~~3" lights just the 1. A repeated or smaller
    // number does the same, so "1~3~2~4" stops after the 3. Position 7 of "Cast, ;" is the
    // semicolon, which is not printed.
    struct Case {
        std::string text, hot, highlights;
    } cases[] = {
        {"Melee Attack, Back Off, ", "1~15", "W.............W........."},
        {"abcd", "1~2", "WW.."},          {"abcd", "3~4", "..WW"},     {"abcd", "2~9", ".W.."},
        {"abcd", "9~2", "...."},          {"abcd", "", "...."},        {"abcd", "~2", "...."},
        {"abcd", "1~", "W..."},           {"abcd", "1~~3", "W..."},    {"abcd", "2.0", ".W.."},
        {"abcd", "1.5~3", "...."},        {"abcd", " 3", "..W."},      {"abcd", "+2~-3", ".W.."},
        {"abcd", "2~2", ".W.."},          {"abcd", "4", "...W"},       {"abcd", "5", "...."},
        {"abcd", "0~1", "...."},          {"", "1", ""},               {"Cast, ;", "7", "......"},
        {"Cast, ;", "1~6", "W....W"},     {"abcd", "00003", "..W."},   {"abcd", "1~0002~00003", "WWW."},
        {"abcd", "1~3~2~4", "W.W."},
    };
    for (const Case& c : cases) {
        HeadlessGame h;
        menuLine(h.game, c.text, c.hot);
        EXPECT_EQ(whites(h, c.highlights.size()), c.highlights) << c.text << " / " << c.hot;
        EXPECT_EQ(h.game.screen.colour(), 7) << c.text << " / " << c.hot;
    }
}

TEST(MenuLineHotList, LightsAtMostAHundredPositions) {
    std::string text(110, 'x');
    std::string hot;
    // All 110 positions are valid and in order, so the limit of a hundred pieces is the one thing
    // that can stop the highlighting.
    for (int i = 1; i <= 110; ++i) hot += std::to_string(i) + "~";
    HeadlessGame h;
    menuLine(h.game, text, hot);
    EXPECT_EQ(whites(h, 110), std::string(100, 'W') + std::string(10, '.'));
    // 80 of the 110 characters fill row 1 and 30 go to row 2; those without a highlight are still
    // printed.
    EXPECT_EQ(h.row(2), std::string(30, 'x'));
}

// The accepted keys follow the split list's rules: its capacity of a hundred
// pieces, and a last "~" that ends the last piece.
TEST(PromptOptions, FollowTheSplitListsRules) {
    // Joins count copies with a tilde between them and none at the end, so the text splits into
    // exactly count pieces.
    const auto repeated = [](const std::string& piece, int count) {
        std::string text;
        for (int n = 0; n < count; ++n) text += (n > 0 ? "~" : "") + piece;
        return text;
    };
    // The keys are pressed in order, and the ones before the answer must be ignored. For the NOT=!
    // rows a piece beyond the hundredth is no longer excluded, which is why b answers after a
    // hundred a.
    struct Case {
        std::string script;
        std::vector<std::string> keys;
        std::string answer;
    } cases[] = {
        {"prnt!" + repeated("x", 99) + "~y", {"y"}, "Y"},         // the hundredth piece is a key
        {"prnt!" + repeated("x", 100) + "~y", {"y", "x"}, "X"},   // the hundred-and-first is not
        {"NOT=!a~", {"a", "b"}, "b"},                             // one option: a
        {"NOT=!a~~", {"b"}, "b"},                                 // two options: a and an empty one
        {"NOT=!" + repeated("a", 100) + "~b", {"b"}, "b"},        // b is beyond the capacity
        {"NOT=!" + repeated("a", 99) + "~b", {"b", "c"}, "c"},
        {"m~B~c", {"x", "b"}, "B"},
        {"CASE!m~B", {"b", "m"}, "m"},
        {"~a", {"A"}, "A"},
    };
    for (const Case& c : cases) {
        HeadlessGame h;
        for (const std::string& key : c.keys) h.keys.press(key);
        EXPECT_EQ(prompt(h.game, c.script), c.answer) << c.script.substr(0, 40);
    }
}

// A mode word is known by its first letter, then read whole in either case;
// anything else that looks like one is keys. The keys are matched one piece
// at a time: a piece answers only the key it equals, never a part of it.
TEST(PromptScripts, ReadTheirModeWordAndMatchWholePieces) {
    // The length keeps the NUL in the string, as in the scripts below that list an extended key.
    const std::string extended("\0K", 2);
    // A word that merely starts like a mode word is not cut off: "Nope!a~b" lists the keys
    // "Nope!a" and "b", so a is ignored. The last two rows list an extended key with a small k: a
    // plain script matches it with the capital K, a CASE! script does not.
    struct Case {
        std::string script;
        std::vector<std::string> keys;
        std::string answer;
        bool paused = false, echoed = false;
    } cases[] = {
        {"Pauz!a~b", {"b"}, "B", true, false},          // a P that is no PRNT!
        {"pRnT!a~b", {"a"}, "A", false, true},
        {"prnt!pauz!a", {"a"}, "A", true, true},
        {"Nope!a~b", {"a", "b"}, "B"},                  // "Nope!a" is a key
        {"LINX!a~b", {"a", "b"}, "B"},                  // no LINE!, no LNPZ!
        {"cAsE!a~A", {"a"}, "a"},
        {"cAsE!a~A", {"A"}, "A"},
        {"CASE!~a", {"\r", "A", "a"}, "a"},             // Enter answers no empty piece
        {"~x~", {"\r", "x"}, "X"},
        {"ab~b", {"a", "A", "b"}, "B"},
        {"b~ab", {"a", "b"}, "B"},
        {"Case", {"c", "case"}, "CASE"},                 // short of a mode word
        {std::string("x~\0k", 4), {"k", extended}, extended},
        {std::string("CASE!x~\0k", 9), {extended, "x"}, "x"},
    };
    for (const Case& c : cases) {
        HeadlessGame h;
        for (const std::string& key : c.keys) h.keys.press(key);
        EXPECT_EQ(prompt(h.game, c.script), c.answer) << c.script;
        // Nothing may be left over: the ignored keys were read, and the last key gave the answer.
        EXPECT_EQ(h.keys.remaining(), 0u) << c.script;
        // No gaps are queued between the keys, so the clock moves only if the prompt paused.
        EXPECT_EQ(h.game.clock.now() > Micros{0}, c.paused) << c.script;
        EXPECT_EQ(h.row(1), c.echoed ? c.answer : "") << c.script;
    }
}

// A used letter is found wherever it stands in the used keys, however long
// they are, in either case; nothing else counts as it.
TEST(FreeHotKey, FindsAUsedLetterAnywhereInTheUsedKeys) {
    // This is the result when the first letter of the name is free. An empty HotKey means that
    // nothing is free.
    const HotKey first{1, 1};
    // Trying each length up to 40 with the used letter at each place covers the start, the middle
    // and the end of the list.
    for (std::size_t length = 1; length <= 40; ++length) {
        EXPECT_EQ(freeHotKey(std::string(length, '~'), "x"), first) << length;
        // The list holds just tildes, so a match for a NUL could only come from bytes beyond its
        // end.
        EXPECT_EQ(freeHotKey(std::string(length, '~'), std::string(1, '\0')), first) << length;
        for (std::size_t at = 0; at < length; ++at) {
            for (const char used : {'x', 'X'}) {
                std::string keys(length, '~');
                keys[at] = used;
                EXPECT_EQ(freeHotKey(keys, "x"), HotKey{}) << length << " / " << at;
                EXPECT_EQ(freeHotKey(keys, "X"), HotKey{}) << length << " / " << at;
                // With x taken, the free y in second place must be chosen.
                EXPECT_EQ(freeHotKey(keys, "xy"), (HotKey{2, 1})) << length << " / " << at;
                // The next letter of the alphabet must not count as x, so the search has to
                // compare exactly apart from case.
                keys[at] = static_cast<char>(used + 1);  // y or Y
                EXPECT_EQ(freeHotKey(keys, "x"), first) << length << " / " << at;
            }
            // Only a to z have two cases: [ and { are different keys.
            std::string keys(length, '~');
            // [ and { differ by the same bit as a capital and its small letter. Folding case by
            // that bit alone would wrongly report [ as used.
            keys[at] = '{';
            EXPECT_EQ(freeHotKey(keys, "["), first) << length << " / " << at;
            EXPECT_EQ(freeHotKey(keys, "{"), HotKey{}) << length << " / " << at;
        }
    }
}

}  // namespace
}  // namespace zem
