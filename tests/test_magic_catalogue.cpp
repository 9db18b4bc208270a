// The spell catalogue and the spell menu: what is listed, where, with which
// keys, and what each answer chooses.

#include <gtest/gtest.h>

#include <string>

#include "magic/catalogue.h"
#include "test_magic_fixture.h"

namespace zem {
namespace {

using namespace std::chrono_literals;
using test::MagicGame;

// The 24 spell names in menu order, without Exit. The literals join into one text, so each keeps
// its trailing blank to part it from the next.
constexpr const char* kAllSpells =
    "Regeneration Chain Lightning Drain Leech Bolt Slow Backlash Lightning Strike Protection Spell Drain "
    "Ball Of Fire Shield Transmute Evade Stop Reflect Magic Flares Diffuse Immune Wind Sacrifice Fire Wall "
    "Depress Smoke";

// The characters of a row shown in white, left to right.
std::string whiteLetters(const MagicGame& h, int row) {
    std::string letters;
    for (int column = 1; column <= 80; ++column) {
        // Every white cell counts, so a white blank would show up as a space in the result and
        // fail the comparison.
        if (h.colourAt(row, column) == Screen::kWhite) letters += h.game.screen.cell(row, column).ch;
    }
    return letters;
}

TEST(SpellCatalogue, HoldsTheSpellsInMenuOrderWithTheirShownCosts) {
    // An assertion rather than an expectation, because the indexing up to 21 below relies on the
    // size. The 25 are the 24 spells and Exit.
    ASSERT_EQ(kSpellCatalogue.size(), 25u);
    EXPECT_EQ(kSpellCatalogue.front().name, "Regeneration");
    EXPECT_EQ(kSpellCatalogue[3].name, "Leech");
    EXPECT_EQ(kSpellCatalogue[3].costText, "6");  // shown 6, the cast charges 7
    EXPECT_EQ(kSpellCatalogue[20].name, "Sacrifice");
    EXPECT_EQ(kSpellCatalogue[20].costText, "3");
    EXPECT_EQ(kSpellCatalogue[21].costText, "3-12");
    EXPECT_EQ(kSpellCatalogue.back().name, "Exit");
    EXPECT_EQ(kSpellCatalogue.back().costText, " ");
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
        // Ten points are just enough for Reflect (10), the dearest spell, so no row is missing
        // from the full menu.
        h.ann().sp = 10;
    }
};

TEST_F(SpellMenu, ACasterWhoKnowsEverySpellSeesEightFullRowsAndExitBelow) {
    // Keys are queued before the call, since chooseSpell draws the menu and reads its answer in
    // one go. The screen is left standing, so the rows can be checked afterwards.
    h.keys.press("x");
    EXPECT_EQ(spellName(chooseSpell(h.game)), "Exit");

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
    // Nine rows from row 3 reach down to row 11. Entries start at columns 1, 26 and 51, so a row
    // holds three of 25 columns each.
    for (int i = 0; i < 9; ++i) EXPECT_EQ(h.row(3 + i), rows[i]) << "row " << 3 + i;
    // Going in menu order, a spell takes the first letter of its name not yet taken, whatever its
    // case: Backlash finds B gone to Bolt and gets a. Where every letter is gone, as with Stop
    // after S, t, o and p, the first two letters together become the key.
    const char* hot[] = {"RCD", "LBS", "aiP", "eOh", "TvSt", "fMu", "nWSa", "FiDek", "x"};
    for (int i = 0; i < 9; ++i) EXPECT_EQ(whiteLetters(h, 3 + i), hot[i]) << "row " << 3 + i;
    // Ball Of Fire starts at column 26, and "Ball " takes five columns, which puts the O at 31.
    EXPECT_EQ(h.colourAt(6, 31), Screen::kWhite);  // the O after the blank of Ball Of Fire
    EXPECT_EQ(h.row(12), "");
    EXPECT_EQ(h.row(13), "Ann?");
    // row() drops trailing blanks, so only text() can show that a blank follows the question mark.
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
        // A new game for each key, so that no leftover key or elapsed time reaches the next case.
        MagicGame g;
        g.ann().spells = kAllSpells;
        g.ann().sp = 10;
        const std::string key = c.key;
        g.keys.press(key.substr(0, 1));
        // The second letter comes 200 ms after the first, inside the half second in which two
        // letters still join. Without it "St" would be read as S, which is Slow.
        if (key.size() == 2) g.keys.pressAfter(200ms, key.substr(1));
        EXPECT_EQ(spellName(chooseSpell(g.game)), c.spell) << "key " << key;
    }
}

TEST_F(SpellMenu, SAloneIsSlowAndSThenTWithinHalfASecondIsStop) {
    h.keys.press("S").pressAfter(200ms, "t");
    EXPECT_EQ(spellName(chooseSpell(h.game)), "Stop");

    MagicGame late;
    late.ann().spells = kAllSpells;
    late.ann().sp = 10;
    late.keys.press("S").pressAfter(600ms, "t");  // too late to join: S alone, then t is left over
    EXPECT_EQ(spellName(chooseSpell(late.game)), "Slow");
    // The late t would be Transmute's key, but it must stay queued for whoever reads next.
    EXPECT_EQ(late.keys.remaining(), 1u);
}

TEST_F(SpellMenu, AKeyNoSpellHoldsIsIgnored) {
    // Neither Q nor Z is a key of the full menu, so both are read and dropped before n answers.
    h.keys.press("Q").press("Z").press("n");
    EXPECT_EQ(spellName(chooseSpell(h.game)), "Immune");
}

TEST(SpellMenuListing, WithNothingAffordableOnlyExitIsShown) {
    MagicGame h;
    h.ann().spells = "Bolt Leech Stop";
    // One point is below the cheapest of the three, Bolt at 2. No spell is listed to claim the E,
    // so Exit keeps its first letter.
    h.ann().sp = 1;
    h.keys.press("B").press("E");  // B is not on offer
    EXPECT_EQ(spellName(chooseSpell(h.game)), "Exit");
    EXPECT_EQ(h.row(3), "Exit");
    EXPECT_EQ(h.colourAt(3, 1), Screen::kWhite);
    EXPECT_EQ(h.colourAt(3, 2), Screen::kLightGrey);
    EXPECT_EQ(h.row(4), "");
    EXPECT_EQ(h.row(5), "Ann?");
}

TEST(SpellMenuListing, ASpellIsListedFromItsShownCostAndByAnyOccurrenceOfItsName) {
    MagicGame h;
    h.ann().spells = "Spell Drain Bolt Leech Sacrifice";
    // Six points just reach Drain and Leech, both shown at 6. The rows follow menu order, not the
    // order of the text, which names Bolt before Leech.
    h.ann().sp = 6;  // Spell Drain (8) is out of reach; Drain comes with its name
    h.keys.press("E");
    EXPECT_EQ(spellName(chooseSpell(h.game)), "Exit");
    EXPECT_EQ(h.row(3), "Drain (6)                Leech (6)                Bolt (2)");
    EXPECT_EQ(h.row(4), "Sacrifice (3)            Exit");
    EXPECT_EQ(whiteLetters(h, 3), "DLB");
    EXPECT_EQ(whiteLetters(h, 4), "SE");
}

TEST(SpellMenuListing, ASpellWithTheSameLetterAsExitTakesTheEKey) {
    MagicGame h;
    // The spell points are not set here, so the fixture's starting value must cover Evade's 2.
    h.ann().spells = "Evade";
    h.keys.press("E");
    EXPECT_EQ(spellName(chooseSpell(h.game)), "Evade");
    EXPECT_EQ(h.row(3), "Evade (2-8)              Exit");
    EXPECT_EQ(whiteLetters(h, 3), "Ex");
}

TEST(SpellMenuListing, TheComputerChoosesAfterItsPauseWithoutAKey) {
    MagicGame h;
    // One player and turn 2 make Bob the computer. No key is queued, so the answer has to come
    // from the computer's own choice.
    h.game.state.playerCount = 1;
    h.game.state.turnPlayer = 2;
    h.bob().spells = "Bolt Transmute";
    h.bob().sp = 3;  // with Transmute known, 3 spell points go into a Bolt at once
    EXPECT_EQ(spellName(chooseSpell(h.game)), "Bolt");
    EXPECT_EQ(h.row(1), "Player 2");
    EXPECT_EQ(h.row(3), "Bolt (2)                 Transmute (1)            Exit");
    EXPECT_EQ(h.row(5), "Bob?");
    // back() on an empty list is undefined, hence the assertion. The last wait, end minus start,
    // is the pause of two thirds of a second.
    ASSERT_FALSE(h.clock.waits.empty());
    EXPECT_EQ(h.clock.waits.back().second - h.clock.waits.back().first, Micros{666'667});
    // The Bolt rule applies before any dice are thrown.
    EXPECT_EQ(h.random.draws, 0u);
    EXPECT_EQ(h.bob().sp, 3);  // choosing pays nothing
}

TEST(SpellMenuListing, PlayerTwoOfATwoPlayerGameChoosesByKey) {
    MagicGame h;
    h.game.state.turnPlayer = 2;
    h.bob().spells = "Bolt";
    h.keys.press("b");
    EXPECT_EQ(spellName(chooseSpell(h.game)), "Bolt");
    EXPECT_EQ(h.row(5), "Bob?");
}

// What the menu lists is found anew from the spell text and the spell
// points at every menu: names at the field's end, run together, overlapping,
// broken off or in other letters' case, and spell points below zero.
TEST(SpellMenuListing, ListsWhatTheSpellTextNamesAndThePointsPayFor) {
    struct Case {
        const char* what;
        std::string spells;
        Int sp;
        const char* row3;
        const char* row4;
        const char* lit3;  // the letters shown in white
        const char* lit4;
        const char* key;
        const char* chosen;
    };
    // The padding fills the 300-character field exactly: 296 blanks and the 4 letters of Stop, or
    // 295 and the 5 of Smoke. In the last case Exit stays on offer though the points are below
    // zero.
    const Case cases[] = {
        {"a name ending the field", std::string(296, ' ') + "Stop", 20,
         "Stop (9)                 Exit", "", "SE", "", "s", "Stop"},
        {"a name ending a field of other letters", std::string(295, 'x') + "Smoke", 20,
         "Smoke (3)                Exit", "", "SE", "", "S", "Smoke"},
        {"a name in other letters' case is not known", "chain lightning Bolt", 10,
         "Bolt (2)                 Exit", "", "BE", "", "b", "Bolt"},
        {"a name broken off is not known", "Spell Drai Ball Of", 100,
         "Exit", "", "E", "", "e", "Exit"},
        {"names run together are each known", "SSlowSmoke", 100,
         "Slow (2-8)               Smoke (3)                Exit", "", "SmE", "", "m", "Smoke"},
        {"overlapping names are both known", "Ball Of Fire Wall", 7,
         "Ball Of Fire (7)         Fire Wall (3-12)         Exit", "", "BFE", "", "f", "Fire Wall"},
        {"three to a row, then Exit on the next", "Smoke Stop Slow Bolt", 10,
         "Bolt (2)                 Slow (2-8)               Stop (9)", "Smoke (3)                Exit", "BSt", "mE",
         "t", "Stop"},
        {"spell points below zero pay for nothing", kAllSpells, -3,
         "Exit", "", "E", "", "E", "Exit"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MagicGame h;
        h.ann().spells = c.spells;
        h.ann().sp = c.sp;
        h.keys.press(c.key);
        EXPECT_EQ(spellName(chooseSpell(h.game)), c.chosen);
        EXPECT_EQ(h.row(3), c.row3);
        EXPECT_EQ(h.row(4), c.row4);
        EXPECT_EQ(whiteLetters(h, 3), c.lit3);
        EXPECT_EQ(whiteLetters(h, 4), c.lit4);
        // The prompt stands two rows below the last menu row: row 5 when the menu ends on row 3,
        // row 6 when it runs on to row 4.
        EXPECT_EQ(h.rowOf("Ann?"), std::string_view(c.row4).empty() ? 5 : 6);
    }
}

// A combatant knows a spell whose name stands anywhere in its 300-character
// spell text, as the text stands after each assignment: a name cut off by
// the field's end is not known, and a copied record knows what it knew.
TEST(KnowsSpell, FollowsTheSpellTextAsItIsAssigned) {
    struct Case {
        std::string spells;
        Spell spell;
        bool known;
    };
    // The search is for the exact name, blanks and case included. "Spell Drain" therefore holds
    // Drain but not the reverse, and "FireWall" is no Fire Wall. Exit is not in the text, so it is
    // not known, although the menu offers it.
    const Case cases[] = {
        {"Spell Drain", Spell::Drain, true},
        {"Spell Drain", Spell::SpellDrain, true},
        {"Drain", Spell::SpellDrain, false},
        {"bolt", Spell::Bolt, false},
        {"FireWall", Spell::FireWall, false},
        {std::string(296, ' ') + "Stop", Spell::Stop, true},
        {std::string(297, ' ') + "Stop", Spell::Stop, false},  // cut to "Sto"
        {kAllSpells, Spell::Smoke, true},
        {kAllSpells, Spell::Exit, false},
    };
    Combatant c;
    for (const Case& k : cases) {
        // The one combatant serves all cases, and starts each from a text that knows Bolt.
        // Anything remembered from that text would make the "bolt" case wrongly true.
        c.spells = "Bolt";
        c.spells = k.spells;
        // Copied before any lookup on the new text, so the copy has to answer from what the
        // assignment alone left in the record.
        const Combatant copy = c;
        EXPECT_EQ(knowsSpell(c, k.spell), k.known) << k.spells << " / " << spellName(k.spell);
        EXPECT_EQ(knowsSpell(copy, k.spell), k.known) << k.spells << " / " << spellName(k.spell);
        // Looking a spell up by its name must agree with looking it up by its enumerator.
        EXPECT_EQ(knowsSpell(c, spellName(k.spell)), k.known) << k.spells;
    }
}

}  // namespace
}  // namespace zem
