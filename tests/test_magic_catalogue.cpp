#include <gtest/gtest.h>

#include <random>
#include <string>
#include <utility>
#include <vector>

#include "combat/tactics.h"
#include "console/prompt.h"
#include "console/status.h"
#include "magic/catalogue.h"
#include "test_magic_fixture.h"

namespace zem {
namespace {

using namespace std::chrono_literals;
using test::MagicGame;

constexpr const char* kAllSpells =
    "Regeneration Chain Lightning Drain Leech Bolt Slow Backlash Lightning Strike Protection Spell Drain "
    "Ball Of Fire Shield Transmute Evade Stop Reflect Magic Flares Diffuse Immune Wind Sacrifice Fire Wall "
    "Depress Smoke";

// The characters of a row shown in white, left to right.
std::string whiteLetters(const MagicGame& h, int row) {
    std::string letters;
    for (int column = 1; column <= 80; ++column) {
        if (h.colourAt(row, column) == Screen::kWhite) letters += h.game.screen.cell(row, column).ch;
    }
    return letters;
}

TEST(SpellCatalogue, HoldsTheSpellsInMenuOrderWithTheirShownCosts) {
    ASSERT_EQ(kSpellCatalogue.size(), 25u);
    EXPECT_EQ(kSpellCatalogue.front().name, "Regeneration");
    EXPECT_EQ(kSpellCatalogue[3].name, "Leech");
    EXPECT_EQ(kSpellCatalogue[3].cost, "6");  // shown 6, the cast charges 7
    EXPECT_EQ(kSpellCatalogue[20].name, "Sacrifice");
    EXPECT_EQ(kSpellCatalogue[20].cost, "3");
    EXPECT_EQ(kSpellCatalogue[21].cost, "3-12");
    EXPECT_EQ(kSpellCatalogue.back().name, "Exit");
    EXPECT_EQ(kSpellCatalogue.back().cost, " ");
}

TEST(SpellCatalogue, CostValueIsTheLeadingNumber) {
    const struct {
        std::string_view cost;
        int value;
    } cases[] = {{"2-8", 2}, {"3-12", 3}, {"10", 10}, {"7", 7}, {" ", 0}, {"", 0}};
    for (const auto& c : cases) EXPECT_EQ(costValue(c.cost), c.value) << "cost text '" << c.cost << "'";
}

struct SpellMenu : ::testing::Test {
    MagicGame h;
    void SetUp() override {
        h.ann().spells = kAllSpells;
        h.ann().sp = 10;
    }
};

TEST_F(SpellMenu, ACasterWhoKnowsEverySpellSeesEightFullRowsAndExitBelow) {
    h.keys.press("x");
    EXPECT_EQ(chooseSpell(h.game), "Exit");

    EXPECT_EQ(h.row(1), "Player 1");
    EXPECT_EQ(h.row(2), "");
    const char* rows[] = {
        "Regeneration (4)         Chain Lightning (7)      Drain (6)",
        "Leech (6)                Bolt (2)                 Slow (2-8)",
        "Backlash (7)             Lightning Strike (7)     Protection (3-12)",
        "Spell Drain (8)          Ball Of Fire (7)         Shield (2-8)",
        "Transmute (1)            Evade (2-8)              Stop (9)",
        "Reflect (10)             Magic Flares (9)         Diffuse (2-8)",
        "Immune (2-8)             Wind (4)                 Sacrifice (3)",
        "Fire Wall (3-12)         Depress (4)              Smoke (3)",
        "Exit",
    };
    for (int i = 0; i < 9; ++i) EXPECT_EQ(h.row(3 + i), rows[i]) << "row " << 3 + i;
    const char* hot[] = {"RCD", "LBS", "aiP", "eOh", "TvSt", "fMu", "nWSa", "FiDek", "x"};
    for (int i = 0; i < 9; ++i) EXPECT_EQ(whiteLetters(h, 3 + i), hot[i]) << "row " << 3 + i;
    EXPECT_EQ(h.colourAt(6, 31), Screen::kWhite);  // the O after the blank of Ball Of Fire
    EXPECT_EQ(h.row(12), "");
    EXPECT_EQ(h.row(13), "Ann?");
    EXPECT_EQ(h.text(13, 1, 5), "Ann? ");
}

TEST_F(SpellMenu, EveryKeyOfTheFullMenuChoosesItsSpell) {
    const struct {
        const char* key;
        const char* spell;
    } cases[] = {
        {"R", "Regeneration"}, {"C", "Chain Lightning"}, {"D", "Drain"},       {"L", "Leech"},
        {"B", "Bolt"},         {"S", "Slow"},            {"a", "Backlash"},    {"i", "Lightning Strike"},
        {"P", "Protection"},   {"e", "Spell Drain"},     {"E", "Spell Drain"}, {"O", "Ball Of Fire"},
        {"h", "Shield"},       {"T", "Transmute"},       {"v", "Evade"},       {"St", "Stop"},
        {"f", "Reflect"},      {"M", "Magic Flares"},    {"u", "Diffuse"},     {"n", "Immune"},
        {"W", "Wind"},         {"Sa", "Sacrifice"},      {"fi", "Fire Wall"},  {"De", "Depress"},
        {"k", "Smoke"},        {"x", "Exit"},            {"X", "Exit"},
    };
    for (const auto& c : cases) {
        MagicGame g;
        g.ann().spells = kAllSpells;
        g.ann().sp = 10;
        const std::string key = c.key;
        g.keys.press(key.substr(0, 1));
        if (key.size() == 2) g.keys.pressAfter(200ms, key.substr(1));
        EXPECT_EQ(chooseSpell(g.game), c.spell) << "key " << key;
    }
}

TEST_F(SpellMenu, SAloneIsSlowAndSThenTWithinHalfASecondIsStop) {
    h.keys.press("S").pressAfter(200ms, "t");
    EXPECT_EQ(chooseSpell(h.game), "Stop");

    MagicGame late;
    late.ann().spells = kAllSpells;
    late.ann().sp = 10;
    late.keys.press("S").pressAfter(600ms, "t");  // too late to join: S alone, then t is left over
    EXPECT_EQ(chooseSpell(late.game), "Slow");
    EXPECT_EQ(late.keys.remaining(), 1u);
}

TEST_F(SpellMenu, AKeyNoSpellHoldsIsIgnored) {
    h.keys.press("Q").press("Z").press("n");
    EXPECT_EQ(chooseSpell(h.game), "Immune");
}

TEST(SpellMenuListing, WithNothingAffordableOnlyExitIsShown) {
    MagicGame h;
    h.ann().spells = "Bolt Leech Stop";
    h.ann().sp = 1;
    h.keys.press("B").press("E");  // B is not on offer
    EXPECT_EQ(chooseSpell(h.game), "Exit");
    EXPECT_EQ(h.row(3), "Exit");
    EXPECT_EQ(h.colourAt(3, 1), Screen::kWhite);
    EXPECT_EQ(h.colourAt(3, 2), Screen::kLightGrey);
    EXPECT_EQ(h.row(4), "");
    EXPECT_EQ(h.row(5), "Ann?");
}

TEST(SpellMenuListing, ASpellIsListedFromItsShownCostAndByAnyOccurrenceOfItsName) {
    MagicGame h;
    h.ann().spells = "Spell Drain Bolt Leech Sacrifice";
    h.ann().sp = 6;  // Spell Drain (8) is out of reach; Drain comes with its name
    h.keys.press("E");
    EXPECT_EQ(chooseSpell(h.game), "Exit");
    EXPECT_EQ(h.row(3), "Drain (6)                Leech (6)                Bolt (2)");
    EXPECT_EQ(h.row(4), "Sacrifice (3)            Exit");
    EXPECT_EQ(whiteLetters(h, 3), "DLB");
    EXPECT_EQ(whiteLetters(h, 4), "SE");
}

TEST(SpellMenuListing, ASpellWithTheSameLetterAsExitTakesTheEKey) {
    MagicGame h;
    h.ann().spells = "Evade";
    h.keys.press("E");
    EXPECT_EQ(chooseSpell(h.game), "Evade");
    EXPECT_EQ(h.row(3), "Evade (2-8)              Exit");
    EXPECT_EQ(whiteLetters(h, 3), "Ex");
}

TEST(SpellMenuListing, TheComputerChoosesAfterItsPauseWithoutAKey) {
    MagicGame h;
    h.game.state.playerCount = 1;
    h.game.state.turnPlayer = 2;
    h.bob().spells = "Bolt Transmute";
    h.bob().sp = 3;  // with Transmute known, 3 spell points go into a Bolt at once
    EXPECT_EQ(chooseSpell(h.game), "Bolt");
    EXPECT_EQ(h.row(1), "Player 2");
    EXPECT_EQ(h.row(3), "Bolt (2)                 Transmute (1)            Exit");
    EXPECT_EQ(h.row(5), "Bob?");
    ASSERT_FALSE(h.clock.waits.empty());
    EXPECT_EQ(h.clock.waits.back().second - h.clock.waits.back().first, Micros{666'667});
    EXPECT_EQ(h.random.draws, 0u);
    EXPECT_EQ(h.bob().sp, 3);  // choosing pays nothing
}

TEST(SpellMenuListing, PlayerTwoOfATwoPlayerGameChoosesByKey) {
    MagicGame h;
    h.game.state.turnPlayer = 2;
    h.bob().spells = "Bolt";
    h.keys.press("b");
    EXPECT_EQ(chooseSpell(h.game), "Bolt");
    EXPECT_EQ(h.row(5), "Bob?");
}

// The listing writes each entry with its key lit straight from the menu's
// keys; it must look exactly like the entries printed as menu lines with the
// keys given one after another. Random spell sets and spell points, and the
// full menu and Exit alone, each listed twice in a row (the second time from
// the keys kept since) and once more after the set changed.
TEST(SpellMenuListing, TheListingLooksLikeItsEntriesPrintedAsMenuLines) {
    std::mt19937 draw(20261223);
    std::vector<std::pair<std::string, Int>> cases = {{kAllSpells, 100}, {kAllSpells, 0},  {"", 20},         {kAllSpells, 7},
                                                      {kAllSpells, -3},  {kAllSpells, 12}, {kAllSpells, 32}, {kAllSpells, 31}};
    for (int trial = 0; trial < 150; ++trial) {
        std::string spells;
        for (std::size_t i = 0; i + 1 < kSpellCatalogue.size(); ++i) {
            if (draw() % 2 == 0) spells += std::string(kSpellCatalogue[i].name) + " ";
        }
        cases.emplace_back(spells, static_cast<Int>(draw() % 14));
    }
    // Texts where names overlap, break off, change case or end the field.
    const std::string bits[] = {"Spell Drain", "Spell Drai", "Drain", "rain", "Fire Wall", "Fire", "Ball Of Fire",
                                "Ball Of", "  ", " ", "x", "LightningStrike", "Lightning Strike", "chain lightning",
                                "Smoke", "Smok", "SSlow", "Sto", "Stop", "Evade", "Reflect", "Magic Flares"};
    for (int trial = 0; trial < 150; ++trial) {
        std::string spells;
        for (int n = static_cast<int>(draw() % 12); n > 0; --n) spells += bits[draw() % std::size(bits)];
        if (trial % 10 == 0) spells = std::string(300 - std::min<std::size_t>(spells.size(), 295), ' ') + spells;
        cases.emplace_back(spells.substr(0, 300), static_cast<Int>(100));
    }
    cases.emplace_back(std::string(295, 'x') + "Smoke", static_cast<Int>(20));
    cases.emplace_back(std::string(296, ' ') + "Stop", static_cast<Int>(20));
    MagicGame h;
    for (std::size_t k = 0; k < cases.size(); ++k) {
        for (int again = 0; again < 2; ++again) {
            h.ann().spells = cases[k].first;
            h.ann().sp = cases[k].second;
            h.keys.press("E");
            chooseSpell(h.game);

            MagicGame ref;
            ref.ann() = h.ann();
            clearMessages(ref.game);
            printPlayerLine(ref.game, 1);
            ref.game.screen.newLine();
            std::string used;
            int slot = 0;
            for (const SpellEntry& entry : kSpellCatalogue) {
                const bool exit = entry.name == "Exit";
                if (!exit && !(knowsSpell(ref.ann(), entry.name) && costValue(entry.cost) <= ref.ann().sp)) continue;
                ref.game.screen.locate(3 + slot / 3, 1 + 25 * (slot % 3));
                const std::string hot = hotKeyFor(used, entry.name);
                menuLine(ref.game, exit ? std::string(entry.name) : std::string(entry.name) + " (" + std::string(entry.cost) + ")", hot);
                ++slot;
            }
            ref.game.screen.newLine();
            ref.game.screen.print("Ann? ");

            SCOPED_TRACE("spells '" + cases[k].first + "', sp " + std::to_string(cases[k].second));
            const int lastRow = 3 + (slot - 1) / 3 + 2;
            for (int r = 1; r <= lastRow; ++r) {
                ASSERT_EQ(h.row(r), ref.row(r)) << "row " << r;
                for (int c = 1; c <= Screen::kColumns; ++c) ASSERT_EQ(h.colourAt(r, c), ref.colourAt(r, c)) << r << "," << c;
            }
        }
    }
}

}  // namespace
}  // namespace zem
