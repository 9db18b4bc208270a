/*
 * Holds a status panel redraw that may skip work to the result of one that draws in full. Two
 * games go through the same setup, first drawing and change; then one has its StatusPanelMemo
 * reset and both draw again. Rows 29 and 30 are compared by text and colour, so the second game
 * supplies the expected picture and no layout has to be written out.
 */
#include <gtest/gtest.h>

#include "console/status.h"
#include "harness/headless.h"

namespace zem {
namespace {

using test::HeadlessGame;

// Points start equal to their maximum, and statusShown 3 shows both hit and spell points, so a
// case that lowers or hides one has something visible to change.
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
        // The reset must follow the loop, since the first drawing inside it would fill the memo
        // again.
        reference.game.state.statusPanel = StatusPanelMemo{};
        drawStatus(h.game, status::kEraseAll);
        drawStatus(reference.game, status::kEraseAll);
        for (int row = 29; row <= 30; ++row) {
            EXPECT_EQ(h.row(row), reference.row(row)) << c.what << ", row " << row;
            for (int column = 1; column <= 80; ++column) {
                ASSERT_EQ(h.colourAt(row, column), reference.colourAt(row, column)) << c.what;
            }
        }
        // Two blank panels would also match each other, so the name must really be there.
        EXPECT_NE(h.row(29).find(h.game.nameOf(1)), std::string::npos) << c.what;
        EXPECT_EQ(h.game.screen.regionTop(), kMessageTop) << c.what;
        // Some cases leave the region on the panel rows; the drawing must still end at the top of
        // the message area.
        EXPECT_EQ(h.game.screen.row(), kMessageTop) << c.what;
    }
}

}  // namespace
}  // namespace zem
