// The turn's action menu: the actions offered close by and apart, its keys,
// the computer's choice and the Options submenu.
#include <gtest/gtest.h>

#include "combat/action_menu.h"
#include "test_combat_rig.h"

namespace zem {
namespace {

using test::CombatRig;

// The spells chosen, as "who spell", and the actions chosen, in the order
// the game tells of them.
struct SpellLog : BattleObserver {
    std::vector<std::string> chosen;
    std::vector<std::pair<Int, Action>> actions;
    void spellChosen(Int who, Spell spell) override {
        chosen.push_back(std::to_string(who) + " " + std::to_string(static_cast<int>(spell)));
    }
    void actionChosen(Int who, Action action) override { actions.emplace_back(who, action); }
};

std::string chosenBy(Int who, Spell spell) { return std::to_string(who) + " " + std::to_string(static_cast<int>(spell)); }

// Whether row r of some screen shown read exactly `text`.
bool everShown(const CombatRig& rig, int r, const std::string& text) {
    for (const auto& shot : rig.display.shown) {
        if (shot[static_cast<std::size_t>(r)] == text) return true;
    }
    return false;
}

struct ActionMenuTest : ::testing::Test {
    CombatRig rig;
    SpellLog spells;

    void SetUp() override {
        test::giveTwoFighters(rig.game);
        rig.game.watch(spells);
        rig.game.screen.locate(1, 1);
    }
    // The colour of every character of a row from column 1 on: '#' white, '.' grey.
    std::string colours(int r, int length) const {
        std::string out;
        for (int c = 1; c <= length; ++c) out += rig.colourAt(r, c) == Screen::kWhite ? '#' : '.';
        return out;
    }
    // The menu as the prompt showed it (the moment it first waited for a key).
    const test::Snapshot& promptScreen() const { return rig.watch.atKeyWait.at(0); }
};

TEST_F(ActionMenuTest, ApartWithSpellPoints) {
    rig.game.fighter(1).sp = 3;
    rig.keys.press("p");
    EXPECT_FALSE(actionMenu(rig.game));
    const test::Snapshot& s = promptScreen();
    EXPECT_EQ(s[1], "Player 1");
    EXPECT_EQ(s[2], "");
    EXPECT_EQ(s[3], "Missle Attack, Advance, Cast, Pass, Options");
    EXPECT_EQ(s[4], "");
    EXPECT_EQ(s[5], "Conan?");
    EXPECT_EQ(colours(3, 44), "#..............#........#.....#.....#.......");
    EXPECT_EQ(rig.row(5), "Conan? Pass");
    EXPECT_EQ(rig.game.screen.row(), 6) << "the action's text ends the line";
}

TEST_F(ActionMenuTest, CloseWithoutSpellPoints) {
    rig.game.state.range = 1;
    rig.keys.press("p");
    actionMenu(rig.game);
    EXPECT_EQ(promptScreen()[3], "Melee Attack, Back Off, Pass, Options");
    EXPECT_EQ(colours(3, 38), "#.............#.........#.....#.......");
}

TEST_F(ActionMenuTest, ThePromptWaitsRightAfterTheQuestionMark) {
    rig.keys.press("p");
    actionMenu(rig.game);
    EXPECT_EQ(rig.text(5, 1, 11), "Conan? Pass");
    ASSERT_FALSE(rig.clock.waits.empty());
    EXPECT_EQ((rig.clock.waits.back().second - rig.clock.waits.back().first).count(), 666'667)
        << "two thirds of a second after the text";
}

// Only the listed keys count, in either case; all others are ignored.
TEST_F(ActionMenuTest, KeysOutsideTheListAreIgnored) {
    struct Case {
        Int range, sp;
        std::string keys, shown;
        Int rangeAfter;
        bool casts;  // the spell menu follows, left at once with E
    };
    const Case cases[] = {
        {2, 0, "BcxA", "Conan? Advance", 1, false},  // apart: no Back Off; no Cast without points
        {1, 0, "aAb", "Conan? Back Off", 2, false},  // close: no Advance
        {2, 4, "b1cE", "Conan? Cast", 2, true},      // Cast with points
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        CombatRig fresh;
        test::giveTwoFighters(fresh.game);
        fresh.game.state.range = c.range;
        fresh.game.fighter(1).sp = c.sp;
        fresh.keys.pressEach(c.keys);
        EXPECT_FALSE(actionMenu(fresh.game));
        // The spell menu clears the action's line once it has been shown.
        if (!c.casts) {
            EXPECT_EQ(fresh.row(5), c.shown);
        }
        EXPECT_TRUE(everShown(fresh, 5, c.shown));
        EXPECT_EQ(fresh.game.state.range, c.rangeAfter);
        EXPECT_EQ(fresh.keys.remaining(), 0u);
    }
}

// Every choice is told as the action it is, the attack by the distance;
// a Tab and the keys that are ignored are not choices.
TEST_F(ActionMenuTest, TheChosenActionIsToldBeforeItIsCarriedOut) {
    struct Case {
        Int range, sp;
        std::string keys;
        Action action;
    };
    const Case cases[] = {
        {2, 0, "mx", Action::MissileAttack}, {1, 0, "Mx", Action::MeleeAttack}, {2, 0, "\tba", Action::Advance},
        {1, 0, "b", Action::BackOff},        {2, 3, "cE", Action::Cast},        {2, 0, "p", Action::Pass},
        {2, 0, "o4", Action::Options},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        CombatRig fresh;
        SpellLog told;
        test::giveTwoFighters(fresh.game);
        fresh.game.watch(told);
        fresh.game.state.range = c.range;
        fresh.game.fighter(1).sp = c.sp;
        fresh.game.state.equipped[1][2] = EquippedWeapon{0, 0, 0, 0, 0, 0, 0};
        fresh.random.thenEach({0.5, 0.5});  // an attack's to-hit roll and damage
        fresh.keys.pressEach(c.keys);
        actionMenu(fresh.game);
        EXPECT_EQ(told.actions, (std::vector<std::pair<Int, Action>>{{1, c.action}}));
        EXPECT_EQ(fresh.keys.remaining(), 0u);
    }

    // The computer's choice is told as well, under its own number.
    GameState& s = rig.game.state;
    s.playerCount = 1;
    s.turnPlayer = 2;
    rig.game.fighter(1).hp = 10;
    actionMenu(rig.game);
    EXPECT_EQ(spells.actions, (std::vector<std::pair<Int, Action>>{{2, Action::Advance}}));
}

TEST_F(ActionMenuTest, TabChangesThePanelAndThePromptGoesOn) {
    rig.keys.press("\t").press("p");
    actionMenu(rig.game);
    EXPECT_EQ(rig.game.fighter(1).statusShown, 0);
    EXPECT_EQ(rig.row(5), "Conan? Pass");
}

TEST_F(ActionMenuTest, MissileAttackApartAndMeleeAttackCloseByWithItsBlank) {
    rig.game.state.equipped[1][2] = EquippedWeapon{0, 0, 0, 0, 0, 0, 0};
    rig.keys.press("m").press("x");
    actionMenu(rig.game);
    // The action's text stood there through its pause, before the attack cleared the screen.
    EXPECT_EQ(rig.watch.atKeyWait.size(), 2u);
    bool sawMissile = false;
    for (const auto& shot : rig.display.shown) sawMissile |= shot[5] == "Conan? Missile Attack";
    EXPECT_TRUE(sawMissile);
    EXPECT_EQ(rig.row(1), "Player 1") << "the attack's own screen follows";

    CombatRig close;
    test::giveTwoFighters(close.game);
    close.game.state.range = 1;
    close.keys.press("M").press("x");
    actionMenu(close.game);
    bool sawMelee = false;
    for (const auto& shot : close.display.shown) sawMelee |= shot[5] == "Conan? Melee Attack";
    EXPECT_TRUE(sawMelee);
    EXPECT_EQ(close.game.screen.rowText(28).substr(31, 16), "Press any key...");
}

// The blank after "Melee Attack" is printed: over an old line it shows.
TEST_F(ActionMenuTest, TheMeleeTextKeepsItsTrailingBlank) {
    rig.game.state.range = 1;
    rig.game.screen.locate(5, 1);
    rig.game.screen.print(std::string(30, 'X'));
    rig.game.screen.locate(1, 1);
    rig.keys.press("m").press("x");
    actionMenu(rig.game);
    bool seen = false;
    for (const auto& shot : rig.display.shown) seen |= shot[5] == "Conan? Melee Attack XXXXXXXXXX";
    EXPECT_TRUE(seen);
}

// The acting fighter's spell menu follows the action's line; leaving it with
// E gives the same turn back.
TEST_F(ActionMenuTest, CastGoesToTheSpells) {
    rig.game.fighter(1).sp = 2;
    rig.game.fighter(1).spells = "Bolt";
    rig.keys.press("c").press("E");
    EXPECT_FALSE(actionMenu(rig.game));
    EXPECT_TRUE(everShown(rig, 5, "Conan? Cast"));
    ASSERT_EQ(rig.watch.atKeyWait.size(), 2u);
    EXPECT_EQ(rig.watch.atKeyWait[1][1], "Player 1") << "the spell menu is the caster's";
    EXPECT_EQ(spells.chosen, std::vector<std::string>{chosenBy(1, Spell::Exit)});
    EXPECT_EQ(rig.game.state.redoAction, 1);
    EXPECT_EQ(rig.game.fighter(1).sp, 2) << "leaving the menu costs nothing";
}

TEST_F(ActionMenuTest, TheComputerChoosesWithoutAKeyUnderItsOwnName) {
    GameState& s = rig.game.state;
    s.playerCount = 1;
    s.turnPlayer = 2;
    rig.game.nameOf(2) = "Computer";
    rig.game.fighter(1).hp = 10;  // the computer is healthier and closes in
    EXPECT_FALSE(actionMenu(rig.game));
    EXPECT_EQ(rig.row(1), "Player 2");
    EXPECT_EQ(rig.row(5), "Computer? Advance");
    EXPECT_EQ(s.range, 1);
    EXPECT_TRUE(rig.watch.atKeyWait.empty());
}

TEST_F(ActionMenuTest, PlayerTwoOfATwoPlayerGameUsesTheKeys) {
    rig.game.state.turnPlayer = 2;
    rig.game.fighter(1).hp = 10;
    rig.keys.press("p");
    actionMenu(rig.game);
    EXPECT_EQ(rig.row(5), "Thog? Pass");
    EXPECT_EQ(rig.game.state.range, 2);
}

// The Options submenu: every choice but "End Game" gives the same turn back.
TEST_F(ActionMenuTest, OptionsScreen) {
    rig.keys.press("o").press("9").press("4");
    EXPECT_FALSE(actionMenu(rig.game));
    ASSERT_EQ(rig.watch.atKeyWait.size(), 3u);  // the action, then the 9 that is ignored and the 4
    const test::Snapshot& s = rig.watch.atKeyWait[1];
    EXPECT_EQ(s[1], "Player 1 - Options");
    EXPECT_EQ(s[2], "");
    EXPECT_EQ(s[3], "1 - Change name");
    EXPECT_EQ(s[4], "2 - View Stats");
    EXPECT_EQ(s[5], "3 - End Game");
    EXPECT_EQ(s[6], "4 - Exit");
    EXPECT_EQ(s[7], "");
    EXPECT_EQ(s[8], "Selection:");
    for (int r = 3; r <= 6; ++r) EXPECT_EQ(colours(r, 3), "#..") << r;
    EXPECT_EQ(rig.row(8), "Selection: 4");
    EXPECT_EQ(rig.game.state.redoAction, 1);
    EXPECT_TRUE(spells.chosen.empty());
    bool sawOptions = false;
    for (const auto& shot : rig.display.shown) sawOptions |= shot[5] == "Conan? Options";
    EXPECT_TRUE(sawOptions);
}

TEST_F(ActionMenuTest, OptionsEndGame) {
    rig.keys.press("o").press("3");
    EXPECT_TRUE(actionMenu(rig.game));
    EXPECT_EQ(rig.game.state.redoAction, 0);
}

// View Stats shows both fighters' screens, a key after each.
TEST_F(ActionMenuTest, OptionsViewStats) {
    rig.keys.press("o").press("2").press(" ").press(" ");
    EXPECT_FALSE(actionMenu(rig.game));
    ASSERT_EQ(rig.watch.atKeyWait.size(), 4u);
    EXPECT_EQ(rig.watch.atKeyWait[2][1], "Conan");
    EXPECT_EQ(rig.watch.atKeyWait[3][1], "Thog");
    EXPECT_EQ(rig.keys.remaining(), 0u);
    EXPECT_EQ(rig.game.state.redoAction, 1);
}

TEST_F(ActionMenuTest, OptionsChangeName) {
    rig.keys.press("o").press("1").pressEach("Zed").press("\r");
    EXPECT_FALSE(actionMenu(rig.game));
    EXPECT_EQ(rig.row(1), "Player 1 - Name Change");
    EXPECT_EQ(rig.row(2), "");
    EXPECT_EQ(rig.row(3), "Name? Zed");
    EXPECT_EQ(rig.game.nameOf(1), "Zed");
    EXPECT_EQ(rig.game.state.redoAction, 1);
    // The next prompt carries the new name.
    rig.game.screen.reset();
    rig.game.screen.setRegion(1, 28);
    rig.game.state.redoAction = 0;
    rig.keys.press("p");
    actionMenu(rig.game);
    EXPECT_EQ(rig.row(5), "Zed? Pass");
}

}  // namespace
}  // namespace zem
