#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "combat/points.h"
#include "console/status.h"
#include "harness/headless.h"

namespace zem {
namespace {

using test::HeadlessGame;

void twoFighters(Game& g) {
    g.nameOf(1) = "Conan";
    g.nameOf(2) = "Computer";
    for (int who = 1; who <= 2; ++who) {
        Combatant& c = g.fighter(who);
        c.hp = c.maxHp = 20;
        c.sp = c.maxSp = 9;
        c.statusShown = 3;
    }
}

// A redraw with nothing changed is skipped; whatever wrote over the panel in
// between, or a changed value, name or colour, must still be drawn again.
TEST(StatusPanelRedraw, RestoresWhateverChangedSinceTheLastDrawing) {
    struct Case {
        const char* what;
        void (*change)(HeadlessGame&);
    } cases[] = {
        {"text written over the values", [](HeadlessGame& h) { h.game.screen.writeAt(30, 1, std::string(80, 'x')); }},
        {"text printed over the names",
         [](HeadlessGame& h) {
             h.game.screen.setRegion(1, 30);
             h.game.screen.locate(29, 1);
             h.game.screen.print(std::string(80, 'y'));
         }},
        {"the panel cleared",
         [](HeadlessGame& h) {
             h.game.screen.setRegion(29, 30);
             h.game.screen.clearRegion();
         }},
        {"the screen reset", [](HeadlessGame& h) { h.game.screen.reset(); }},
        {"a lost hit point", [](HeadlessGame& h) { h.game.fighter(2).hp = 19; }},
        {"a new name", [](HeadlessGame& h) { h.game.nameOf(1) = "Merlin"; }},
        {"another colour", [](HeadlessGame& h) { h.game.screen.setColour(Screen::kWhite); }},
        {"the points hidden", [](HeadlessGame& h) { h.game.fighter(2).statusShown = 1; }},
        {"nothing", [](HeadlessGame&) {}},
    };
    for (const Case& c : cases) {
        // The same steps twice; the reference forgets its last drawing, so
        // it always draws in full.
        HeadlessGame h;
        HeadlessGame reference;
        for (HeadlessGame* g : {&h, &reference}) {
            twoFighters(g->game);
            drawStatus(g->game, status::kEraseAll);
            c.change(*g);
        }
        reference.game.state.statusPanel = StatusPanelMemo{};
        drawStatus(h.game, status::kEraseAll);
        drawStatus(reference.game, status::kEraseAll);
        for (int row = 29; row <= 30; ++row) {
            EXPECT_EQ(h.row(row), reference.row(row)) << c.what << ", row " << row;
            for (int column = 1; column <= 80; ++column) {
                ASSERT_EQ(h.colourAt(row, column), reference.colourAt(row, column)) << c.what;
            }
        }
        EXPECT_NE(h.row(29).find(h.game.nameOf(1)), std::string::npos) << c.what;
        EXPECT_EQ(h.game.screen.regionTop(), kMessageTop) << c.what;
        EXPECT_EQ(h.game.screen.row(), kMessageTop) << c.what;
    }
}

// Names are compared a word at a time: a name changed in place, keeping its
// length, must be drawn again whichever character changed, for names short
// and long.
TEST(StatusPanelRedraw, ANameChangedInPlaceIsDrawnAgain) {
    for (const std::size_t length : {1, 2, 3, 4, 5, 7, 8, 9, 12, 16, 17, 30}) {
        for (std::size_t at = 0; at < length; ++at) {
            for (const int who : {1, 2}) {
                HeadlessGame h;
                twoFighters(h.game);
                h.game.nameOf(1) = std::string(length, 'a');
                h.game.nameOf(2) = std::string(length, 'b');
                drawStatus(h.game, status::kEraseAll);
                h.game.nameOf(who)[at] = 'Z';
                drawStatus(h.game, status::kEraseAll);
                EXPECT_NE(h.row(29).find(h.game.nameOf(who)), std::string::npos)
                    << "length " << length << ", changed at " << at << " of name " << who;
            }
        }
    }
}

// Figures of one or two digits take a quicker way into the panel than the
// others: on both sides of each boundary a value shows as its text does.
TEST(StatusPanelRedraw, ValuesOnEitherSideOfTheShortFiguresShowAsTheirText) {
    const Int figures[] = {0, 1, 9, 10, 42, 99, 100, 999, -1, -9, -10, -99, -100};
    for (const Int value : figures) {
        for (const Int maximum : figures) {
            HeadlessGame h;
            twoFighters(h.game);
            drawStatus(h.game, status::kEraseAll);
            h.game.fighter(1).hp = value;
            h.game.fighter(1).maxHp = maximum;
            drawStatus(h.game, status::kEraseAll);
            const std::string text = pointsText(value, maximum);
            EXPECT_EQ(h.text(30, 7, static_cast<int>(text.size())), text) << value << "/" << maximum;
        }
    }
}

// What a redraw leaves that a later one could depend on: every cell, the
// region, the cursor and the colour.
std::string firstDifference(const Screen& got, const Screen& want) {
    for (int row = 1; row <= Screen::kRows; ++row) {
        // A row's cells lie side by side.
        if (std::memcmp(&got.cell(row, 1), &want.cell(row, 1), sizeof(Screen::Cell) * Screen::kColumns) == 0) continue;
        for (int column = 1; column <= Screen::kColumns; ++column) {
            const Screen::Cell& a = got.cell(row, column);
            const Screen::Cell& b = want.cell(row, column);
            if (a != b) {
                return "row " + std::to_string(row) + ", column " + std::to_string(column) + ": '" + a.ch + "'/" +
                       std::to_string(a.colour) + " instead of '" + b.ch + "'/" + std::to_string(b.colour) +
                       "\n  got  " + got.rowText(row) + "\n  want " + want.rowText(row);
            }
        }
    }
    if (got.regionTop() != want.regionTop() || got.regionBottom() != want.regionBottom()) return "the region";
    if (got.cursor().row != want.cursor().row || got.cursor().column != want.cursor().column) return "the cursor";
    if (got.colour() != want.colour()) return "the colour";
    return {};
}

constexpr Int kEveryCode[] = {0, status::kEraseHp1, status::kEraseHp2, status::kEraseAll,
                              status::kEraseSp1, status::kEraseSp2, status::kFull};

// Draws the panel with each code twice from the screen as it stands: once
// with what the panel remembers of its last drawing, once with that
// forgotten, which always draws in full. Returns what differs, if anything;
// the game is left as it was.
std::string compareRedraws(Game& g) {
    const Screen before = g.screen;
    const StatusPanelMemo memo = g.state.statusPanel;
    std::string differences;
    for (Int code : kEveryCode) {
        g.state.statusPanel = memo;
        drawStatus(g, code);
        const Screen remembered = g.screen;
        g.screen = before;
        g.state.statusPanel = StatusPanelMemo{};
        drawStatus(g, code);
        const std::string difference = firstDifference(remembered, g.screen);
        if (!difference.empty()) differences += "code " + std::to_string(code) + ": " + difference + "\n";
        g.screen = before;
    }
    g.state.statusPanel = memo;
    return differences;
}

struct Step {
    const char* what;
    std::function<void(Game&)> run;
};

std::function<void(Game&)> draw(Int code) {
    return [code](Game& g) { drawStatus(g, code); };
}

// Everything that may come between two drawings of the panel: drawings with
// every code, writes into rows 29 and 30 behind the panel's back, and
// changes of the values, names and colour it shows.
const std::vector<Step>& panelSteps() {
    static const std::vector<Step> steps = {
        {"draw 0", draw(0)},
        {"draw HP 1", draw(status::kEraseHp1)},
        {"draw HP 2", draw(status::kEraseHp2)},
        {"draw all", draw(status::kEraseAll)},
        {"draw SP 1", draw(status::kEraseSp1)},
        {"draw SP 2", draw(status::kEraseSp2)},
        {"draw full", draw(status::kFull)},
        {"HP marker 1", [](Game& g) { g.screen.writeAt(29, 3, "-7"); }},
        {"SP marker 2", [](Game& g) { g.screen.writeAt(29, 70, "+123"); }},
        {"junk before the labels", [](Game& g) { g.screen.writeAt(30, 1, "##"); }},
        {"junk beside a hidden value", [](Game& g) { g.screen.writeAt(30, 13, "%%%%%%%%%%"); }},
        {"junk across the names", [](Game& g) { g.screen.writeAt(29, 1, std::string(80, 'y')); }},
        {"text scrolled up over the panel",
         [](Game& g) {
             g.screen.setRegion(1, 30);
             g.screen.locate(30, 75);
             g.screen.print("0123456789");
             g.screen.setRegion(kMessageTop, kMessageBottom);
         }},
        {"the panel cleared",
         [](Game& g) {
             g.screen.setRegion(kPanelTop, kPanelBottom);
             g.screen.clearRegion();
             g.screen.setRegion(kMessageTop, kMessageBottom);
         }},
        {"the screen reset", [](Game& g) { g.screen.reset(); }},
        {"a lost hit point", [](Game& g) { --g.fighter(2).hp; }},
        {"a higher maximum", [](Game& g) { g.fighter(1).maxSp += 10; }},
        {"the longest values",
         [](Game& g) {
             for (int who = 1; who <= 2; ++who) {
                 Combatant& c = g.fighter(who);
                 c.hp = c.maxHp = c.sp = c.maxSp = -32768;
             }
         }},
        {"HP 1 hidden", [](Game& g) { g.fighter(1).statusShown = 2; }},
        {"all of 2 hidden", [](Game& g) { g.fighter(2).statusShown = 0; }},
        {"all shown", [](Game& g) { g.fighter(1).statusShown = g.fighter(2).statusShown = 3; }},
        {"a long marker at HP 1", [](Game& g) { g.screen.writeAt(29, 3, "-32768"); }},
        {"a marker over name 1", [](Game& g) { g.screen.writeAt(29, 15, "+9"); }},
        {"a marker cut at the end of the row", [](Game& g) { g.screen.writeAt(29, 76, "-32768"); }},
        {"a long name", [](Game& g) { g.nameOf(1) = "Bartholomew the Unbearably Long-Winded"; }},
        {"names that overlap",
         [](Game& g) {
             g.nameOf(1) = std::string(60, 'o');
             g.nameOf(2) = std::string(50, 'w');
         }},
        {"a short name", [](Game& g) { g.nameOf(2) = "Al"; }},
        {"no name", [](Game& g) { g.nameOf(1).clear(); }},
        {"white", [](Game& g) { g.screen.setColour(Screen::kWhite); }},
        {"light grey", [](Game& g) { g.screen.setColour(Screen::kLightGrey); }},
        {"a loss of 4 HP by 1",
         [](Game& g) {
             Int amount = 4;
             changeHp(g, amount, 1);
         }},
        {"a gain of 2 SP by 2", [](Game& g) { changeSp(g, -2, 2); }},
        {"no change of HP to 2",
         [](Game& g) {
             Int amount = 0;
             changeHp(g, amount, 2);
         }},
    };
    return steps;
}

const Step& step(std::string_view what) {
    for (const Step& s : panelSteps()) {
        if (s.what == what) return s;
    }
    throw std::invalid_argument(std::string(what));
}

// A panel drawn once over junk in both rows, so that a redraw that does not
// clear first keeps some of it.
void startPanel(Game& g) {
    twoFighters(g);
    g.screen.writeAt(29, 1, std::string(80, '='));
    g.screen.writeAt(30, 1, std::string(80, '='));
    drawStatus(g, status::kEraseAll);
}

// Each story ends with the screen as it is before a redraw; every code must
// then draw what a full drawing without the memory of the last one would.
TEST(StatusPanelRedraw, EveryCodeDrawsWhatAForgetfulPanelWouldAfterEachStory) {
    const struct {
        const char* what;
        std::vector<const char*> steps;
    } stories[] = {
        {"a full redraw after a partial one left junk", {"draw all", "draw 0"}},
        {"a full redraw after a full one", {"draw full"}},
        {"a full redraw after a full one and a partial one", {"draw full", "draw HP 1"}},
        {"a full redraw in white", {"white", "draw full", "draw HP 2"}},
        {"a hidden value after a long one", {"the longest values", "draw all", "HP 1 hidden"}},
        {"a hidden value after a long one in a full redraw",
         {"the longest values", "draw full", "all of 2 hidden", "draw full"}},
        {"a marker after the drawing", {"draw HP 1", "HP marker 1"}},
        {"a marker over a long name", {"a long name", "draw all", "HP marker 1"}},
        {"a marker and no other change", {"draw SP 2", "SP marker 2", "draw 0"}},
        {"a change of points with its marker", {"a loss of 4 HP by 1", "a gain of 2 SP by 2"}},
        {"a change of nothing", {"no change of HP to 2", "no change of HP to 2"}},
        {"a marker longer than its place", {"draw all", "a long marker at HP 1"}},
        {"a marker over a name and nowhere else", {"draw all", "a marker over name 1"}},
        {"markers under overlapping names", {"names that overlap", "draw all", "a loss of 4 HP by 1", "SP marker 2"}},
        {"a marker of another colour", {"draw all", "white", "a loss of 4 HP by 1", "light grey"}},
        {"a shorter name", {"draw full", "a short name"}},
        {"a new maximum alone", {"draw 0", "a higher maximum"}},
        {"a name gone", {"draw all", "no name"}},
        {"a colour change after a full redraw", {"white", "draw full", "light grey"}},
        {"the panel cleared after a full redraw", {"draw full", "the panel cleared"}},
        {"text scrolled over the panel", {"draw full", "text scrolled up over the panel"}},
        {"the screen reset", {"draw full", "the screen reset"}},
        {"junk where a hidden value leaves the old one", {"all of 2 hidden", "draw full", "junk beside a hidden value"}},
        {"junk before the labels", {"draw full", "junk before the labels"}},
    };
    for (const auto& story : stories) {
        HeadlessGame h;
        startPanel(h.game);
        for (const char* what : story.steps) step(what).run(h.game);
        EXPECT_EQ(compareRedraws(h.game), "") << story.what;
    }
}

// The memory of a drawing on one screen says nothing about another, even
// one whose rows carry the same stamps.
TEST(StatusPanelRedraw, ADrawingOnAnotherScreenIsNotTakenForThisOne) {
    HeadlessGame drawn;
    HeadlessGame other;
    twoFighters(drawn.game);
    twoFighters(other.game);
    other.game.screen = drawn.game.screen;
    drawStatus(drawn.game, status::kEraseAll);
    // Junk in place of the panel, written until the rows' stamps match.
    Screen& screen = other.game.screen;
    const Screen& model = drawn.game.screen;
    while (screen.rowStamp(29) < model.rowStamp(29)) screen.writeAt(29, 1, std::string(80, 'j'));
    while (screen.rowStamp(30) < model.rowStamp(30)) screen.writeAt(30, 1, std::string(80, 'k'));
    ASSERT_EQ(screen.rowStamp(29), model.rowStamp(29));
    ASSERT_EQ(screen.rowStamp(30), model.rowStamp(30));
    other.game.state.statusPanel = drawn.game.state.statusPanel;
    EXPECT_EQ(compareRedraws(other.game), "");
}

// Which values changed is read from the bits of the points they were drawn
// from: each point of each combatant changed alone, with its value shown
// or hidden, must be drawn as a forgetful panel would.
TEST(StatusPanelRedraw, EachPointChangedAloneIsDrawnAgain) {
    Int Combatant::*const points[] = {&Combatant::hp, &Combatant::sp, &Combatant::maxHp, &Combatant::maxSp};
    for (const int who : {1, 2}) {
        for (Int Combatant::*const point : points) {
            for (const Int shown : {0, 1, 2, 3}) {
                HeadlessGame h;
                startPanel(h.game);
                h.game.fighter(who).statusShown = shown;
                drawStatus(h.game, status::kEraseAll);
                h.game.fighter(who).*point += 7;
                EXPECT_EQ(compareRedraws(h.game), "") << "combatant " << who << ", shown " << shown;
            }
        }
    }
}

// Every run of three steps from the same start: whatever comes between two
// drawings, a redraw with any code must leave the screen a full one would.
TEST(StatusPanelRedraw, EveryThreeStepsLeaveWhatAFullRedrawWould) {
    HeadlessGame h;
    startPanel(h.game);
    const std::vector<Step>& steps = panelSteps();
    std::vector<const char*> path;
    int failures = 0;
    const std::function<void(int)> explore = [&](int depth) {
        if (failures >= 5) return;
        const std::string difference = compareRedraws(h.game);
        if (!difference.empty()) {
            ++failures;
            std::string story;
            for (const char* what : path) story += std::string(what) + "; ";
            ADD_FAILURE() << "after " << story << "\n" << difference;
        }
        if (depth == 3) return;
        // All that the steps change.
        GameState& state = h.game.state;
        const Screen screen = h.game.screen;
        const auto fighters = state.combatant;
        const auto names = state.names;
        const StatusPanelMemo memo = state.statusPanel;
        const Int marks[] = {state.lastHpMark, state.lastSpMark};
        for (const Step& s : steps) {
            path.push_back(s.what);
            s.run(h.game);
            explore(depth + 1);
            h.game.screen = screen;
            state.combatant = fighters;
            state.names = names;
            state.statusPanel = memo;
            state.lastHpMark = marks[0];
            state.lastSpMark = marks[1];
            path.pop_back();
        }
    };
    explore(0);
}

}  // namespace
}  // namespace zem
