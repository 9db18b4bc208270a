// The spell menu's kept listings and the screen's coloured row writes, against
// the plain ways.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

#include <random>
#include <string>
#include <vector>

#include "console/prompt.h"
#include "magic/catalogue.h"
#include "test_magic_fixture.h"
#include "test_screen_checks.h"

namespace zem {
namespace {

using test::MagicGame;

struct Caster {
    int who;
    std::string spells;
    Int sp;
};

void setUp(MagicGame& h, const Caster& c) {
    h.game.state.turnPlayer = static_cast<Int>(c.who);
    h.game.fighter(c.who).spells = c.spells;
    h.game.fighter(c.who).sp = c.sp;
}

// Everything the spell menu shows: rows 1 to 14 with their colours.
std::string menuShown(const MagicGame& h) {
    std::string shown;
    for (int row = 1; row <= 14; ++row) {
        shown += h.row(row) + "|";
        for (int column = 1; column <= 80; ++column) shown += h.colourAt(row, column) == Screen::kWhite ? 'W' : '.';
        shown += "\n";
    }
    return shown;
}

// The menu a game that has shown menus before gives a caster, against the
// one a fresh game gives: the answer, the rows, the keys, the cursor and
// the colour left.
void expectMenuAsFresh(MagicGame& kept, const Caster& c) {
    setUp(kept, c);
    kept.keys.press("E");
    MagicGame first;
    setUp(first, c);
    first.keys.press("E");
    EXPECT_EQ(chooseSpell(kept.game), chooseSpell(first.game)) << c.spells << " / " << c.sp;
    ASSERT_EQ(menuShown(kept), menuShown(first)) << c.spells << " / " << c.sp;
    EXPECT_EQ(kept.game.state.spellMenuKeys, first.game.state.spellMenuKeys) << c.spells << " / " << c.sp;
    EXPECT_EQ(kept.game.screen.cursor().row, first.game.screen.cursor().row);
    EXPECT_EQ(kept.game.screen.cursor().column, first.game.screen.cursor().column);
    EXPECT_EQ(kept.game.screen.colour(), first.game.screen.colour());
}


// A game whose menus have run before, with spell texts and spell points
// changed between them, shows each menu as a game showing its first.
TEST(SpellMenuMemo, AMenuAfterChangesMatchesAFirstMenu) {
    const std::string all =
        "Regeneration Chain Lightning Drain Leech Bolt Slow Backlash Lightning Strike Protection Spell Drain "
        "Ball Of Fire Shield Transmute Evade Stop Reflect Magic Flares Diffuse Immune Wind Sacrifice Fire Wall "
        "Depress Smoke";
    const Caster steps[] = {
        {1, all, 10},
        {1, all, 2},                               // fewer entries affordable
        {1, all, 10},                              // and all of them again
        {2, "Bolt Stop", 20},                      // the other caster
        {1, "Regeneration Bolt", 10},              // another text, the same spell points
        {1, std::string(296, ' ') + "Stop", 10},   // a name at the very end of the text
        {1, std::string(296, ' ') + "Stip", 10},   // one letter changed there
        {2, "Bolt Stop", 1},
        {1, "", 10},
        {1, all, 10},
        {2, "Bolt Stop", 20},
        {1, "Bolt Stop", 20},                      // the other caster's listing, for this one
        {1, "Bolt Stip", 20},                      // one letter changed within the text
    };
    MagicGame kept;
    for (const Caster& c : steps) {
        expectMenuAsFresh(kept, c);
    }
}

// For any set of known spells, the menu's keys are those hotKeyFor gives the
// listed entries one after another.
TEST(SpellMenuMemo, KeysAreThoseGivenEntryAfterEntry) {
    std::mt19937 random(11);
    MagicGame kept;
    for (int round = 0; round < 300; ++round) {
        std::string spells;
        for (std::size_t i = 0; i + 1 < kSpellCatalogue.size(); ++i) {
            if (random() % 2 == 0) spells += std::string(kSpellCatalogue[i].name) + "|";
        }
        const Caster c{1 + static_cast<int>(random() % 2), spells, static_cast<Int>(random() % 12)};
        setUp(kept, c);
        kept.keys.press("E");
        chooseSpell(kept.game);

        std::string used;
        for (const SpellEntry& entry : kSpellCatalogue) {
            const bool listed = entry.name == "Exit" || (costValue(entry.cost) <= c.sp &&
                                                         c.spells.find(entry.name) != std::string::npos);
            if (listed) hotKeyFor(used, entry.name);
        }
        EXPECT_EQ(kept.game.state.spellMenuKeys, used) << c.spells << " / " << c.sp;
    }
}

// A name is found wherever in the spell text it stands, among near misses
// and capitals that begin no name: each name at every place it fits.
TEST(SpellMenuMemo, ANameIsFoundAtEveryPlaceInTheText) {
    const std::string filler = "Stip Bol LighA Zeta Chain-Lightnin Ofire smoke ";
    MagicGame h;
    for (std::size_t i = 0; i + 1 < kSpellCatalogue.size(); ++i) {
        const std::string name(kSpellCatalogue[i].name);
        for (std::size_t at = 0; at + name.size() <= SpellText::size(); ++at) {
            std::string spells;
            while (spells.size() < SpellText::size()) spells += filler;
            spells.replace(at, name.size(), name);
            setUp(h, {1, spells.substr(0, SpellText::size()), 100});
            h.keys.press("E");
            chooseSpell(h.game);
            std::string used;
            for (const SpellEntry& entry : kSpellCatalogue) {
                if (entry.name == "Exit" || knowsSpell(h.ann(), entry.name)) hotKeyFor(used, entry.name);
            }
            ASSERT_EQ(h.game.state.spellMenuKeys, used) << name << " at " << at;
        }
    }
}

// Listings are kept for a number of entry sets at once and given up oldest
// first: many more sets than are kept, each listed twice running, the whole
// round twice over and by both casters in turn, each looks exactly as in a
// game listing it first, down to the cursor and colour the menu leaves.
TEST(SpellMenuMemo, KeptListingsOfManySetsMatchFirstMenus) {
    std::mt19937 random(23);
    std::vector<Caster> sets;
    const std::size_t setCount = 3 * GameState::SpellListings::kKept;
    for (std::size_t n = 0; n < setCount; ++n) {
        std::string spells;
        for (std::size_t i = 0; i + 1 < kSpellCatalogue.size(); ++i) {
            if (random() % 3 != 0) spells += std::string(kSpellCatalogue[i].name) + " ";
        }
        sets.push_back({1 + static_cast<int>(n % 2), spells, static_cast<Int>(2 + random() % 9)});
    }
    MagicGame kept;
    for (int round = 0; round < 2; ++round) {
        for (const Caster& c : sets) {
            for (int again = 0; again < 2; ++again) {
                expectMenuAsFresh(kept, c);
            }
        }
    }
}

// A menu's key chooses its spell when the listing comes from one kept for
// the other caster.
TEST(SpellMenuMemo, AKeptListingsKeysChooseForEitherCaster) {
    MagicGame h;
    setUp(h, {2, "Slow Stop Shield", 20});
    h.keys.press("E");
    EXPECT_EQ(chooseSpell(h.game), "Exit");
    const struct {
        const char* key;
        const char* spell;
    } answers[] = {{"h", "Shield"}, {"T", "Stop"}, {"e", "Exit"}};
    for (const auto& a : answers) {
        setUp(h, {1, "Slow Stop Shield", 20});
        h.keys.press(a.key);
        EXPECT_EQ(chooseSpell(h.game), a.spell) << a.key;
        EXPECT_EQ(h.game.state.spellMenuKeys, "~S~h~t~E");
    }
}

// Writing characters each in its own colour leaves a row as writing them one
// by one in their colours would, clipped at column 80, and leaves the cursor
// and the current colour as they were; the row counts as written to.
TEST(ScreenWriteColoured, EqualsCharactersWrittenOneByOne) {
    struct Case {
        int row;
        int column;
        std::size_t length;
    };
    const Case cases[] = {{3, 1, 0},  {3, 1, 1},   {4, 5, 3},   {5, 1, 7},  {6, 2, 8},   {7, 1, 15},
                          {8, 9, 16}, {9, 1, 17},  {10, 3, 31}, {11, 1, 70}, {12, 1, 80}, {13, 60, 30},
                          {14, 80, 9}, {0, -4, 20}, {40, 70, 20}, {15, 10, 4}, {16, 77, 5}, {17, 1, 2}};
    for (const Case& c : cases) {
        std::string text;
        std::vector<std::uint8_t> colours;
        for (std::size_t i = 0; i < c.length; ++i) {
            text += static_cast<char>('!' + (i * 7) % 90);
            colours.push_back(static_cast<std::uint8_t>((i * 5) % 20));  // 16 and over taken modulo 16
        }
        Screen written;
        Screen oneByOne;
        for (Screen* s : {&written, &oneByOne}) {
            s->locate(20, 33);
            s->setColour(4);
        }
        written.writeColouredAt(c.row, c.column, text, colours.data());
        const int start = std::clamp(c.column, 1, Screen::kColumns);
        for (std::size_t i = 0; i < c.length && start + static_cast<int>(i) <= Screen::kColumns; ++i) {
            oneByOne.setColour(colours[i]);
            oneByOne.writeAt(c.row, start + static_cast<int>(i), text.substr(i, 1));
        }
        oneByOne.setColour(4);
        SCOPED_TRACE("row " + std::to_string(c.row) + ", column " + std::to_string(c.column) + ", length " +
                     std::to_string(c.length));
        ASSERT_TRUE(test::sameCells(written, oneByOne));
        EXPECT_EQ(written.cursor().row, 20);
        EXPECT_EQ(written.cursor().column, 33);
        EXPECT_EQ(written.colour(), 4);
        written.clearRow(c.row);
        for (int col = 1; col <= Screen::kColumns; ++col) ASSERT_EQ(written.cell(c.row, col), Screen::Cell{});
    }
}

}  // namespace
}  // namespace zem
