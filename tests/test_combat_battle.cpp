// Whole battles with the game's own steps, from the set-up to the winner and
// back to the main menu; only the main menu is a fixture.
#include <gtest/gtest.h>

#include <algorithm>

#include <functional>
#include "core/flow.h"
#include "test_combat_rig.h"

namespace zem {
namespace {

using test::CombatRig;
using test::enlist;
using test::rolls;
using test::Snapshot;

// The initiative of a round: Conan rolls `first`, the other one `second` (of 10).
void initiative(test::ScriptedRandom& random, int first, int second) {
    random.thenEach({test::below(first - 1, 10), test::below(second - 1, 10)});
}

// The game's own steps, but for a main menu of the test's own; the menu
// stocks the tables the data file would.
struct OwnMenu : ProgramSteps {
    std::function<void(Game&)> menu;
    void loadGameData(Game&) override {}
    void mainMenu(Game& game) override { menu(game); }
};

// The main menu: the first visit sets up the battle, the second leaves.
struct BattleTest : ::testing::Test {
    int menuVisits = 0;
    Int players = 1;
    OwnMenu steps;
    std::unique_ptr<CombatRig> rig;

    void SetUp() override {
        steps.menu = [this](Game& game) {
            if (++menuVisits > 1) throw ProgramExit{0};
            test::stockOneClass(game.state);
            game.state.playerCount = players;
            enlist(game, 1, "Conan", 15);
            enlist(game, 2, players == 1 ? "Computer" : "Thog", 12);
        };
        rig = std::make_unique<CombatRig>();
        rig->keys.press("t");           // the title's key
        rig->keys.press("s").press("s");  // the statistics of both fighters
    }
    const std::vector<Snapshot>& waits() const { return rig->watch.atKeyWait; }
};

TEST_F(BattleTest, AgainstTheComputerToPlayerOneWins) {
    rig->keys.press("m").press("1")  // Conan shoots; a key after the result
        .press("2")                  // after the computer's shot
        .press("a")                  // Conan closes in; the computer swings and misses
        .press("3")
        .press("M").press("4").press("5");  // the sword; the result; the attack's own key
    test::ScriptedRandom& dice = rig->random;
    initiative(dice, 7, 3);
    dice.thenEach({rolls(14, 0, 20), rolls(4, 0, 4)});  // Conan's arrow: 4, the computer at 8
    dice.thenEach({rolls(11, 0, 20), rolls(3, 0, 4)});  // the computer's arrow: 3, Conan at 12
    initiative(dice, 9, 2);
    dice.then(rolls(2, 0, 20));  // the computer's sword misses
    initiative(dice, 5, 4);
    dice.thenEach({rolls(19, 0, 20), 0.5});  // Conan's sword: 10, the computer at -2
    dice.then(test::below(7, 25));           // the experience: 30 + 1 + 7
    EXPECT_EQ(runGame(rig->game, steps), 0);
    EXPECT_EQ(menuVisits, 2) << "back to the main menu, which leaves";
    EXPECT_EQ(rig->keys.remaining(), 0u);

    ASSERT_EQ(waits().size(), 11u);
    EXPECT_EQ(waits()[1][1], "Conan");
    EXPECT_EQ(waits()[2][1], "Computer");
    // The turns begin after the title and the two statistics screens.
    const Snapshot* w = waits().data() + 2;
    // The first initiative, Conan's line in white.
    bool sawInitiative = false;
    for (const auto& shot : rig->display.shown) sawInitiative |= shot[1] == "INITs" && shot[3] == "Conan: 7";
    EXPECT_TRUE(sawInitiative);
    // Conan's first turn.
    EXPECT_EQ(w[1][1], "Player 1");
    EXPECT_EQ(w[1][3], "Missle Attack, Advance, Pass, Options");
    EXPECT_EQ(w[1][5], "Conan?");
    EXPECT_EQ(w[1][29], "             Conan                                         Computer");
    EXPECT_EQ(w[1][30], "  HP - 15/15          SP - 0/0                   HP - 12/12          SP - 0/0");
    // His arrow.
    EXPECT_EQ(w[2][1], "Player 1");
    EXPECT_EQ(w[2][3], "Conan ToHit 11 - 14");
    EXPECT_EQ(w[2][4], "Hits - 4");
    EXPECT_EQ(w[2][28].substr(31), "Press any key...");
    EXPECT_EQ(w[2][29], "             Conan                               -4        Computer");
    EXPECT_EQ(w[2][30].substr(49), "HP - 8/12           SP - 0/0");
    // The computer's turn shows its prompt and its choice, then its arrow.
    EXPECT_EQ(w[3][1], "Player 2");
    EXPECT_EQ(w[3][3], "Computer ToHit 11 - 11");
    EXPECT_EQ(w[3][4], "Hits - 3");
    EXPECT_EQ(w[3][29], "  -3         Conan                                         Computer");
    bool sawChoice = false;
    for (const auto& shot : rig->display.shown) sawChoice |= shot[5] == "Computer? Missile Attack";
    EXPECT_TRUE(sawChoice);
    // Conan advances; the computer swings at close range.
    EXPECT_EQ(w[4][3], "Missle Attack, Advance, Pass, Options");
    EXPECT_EQ(w[5][1], "Player 2");
    EXPECT_EQ(w[5][3], "Computer ToHit 11 - 2");
    EXPECT_EQ(w[5][4], "Misses");
    EXPECT_EQ(w[5][29], "             Conan                                         Computer")
        << "a miss writes no marker";
    // Conan's sword.
    EXPECT_EQ(w[6][3], "Melee Attack, Back Off, Pass, Options");
    EXPECT_EQ(w[6][30], "  HP - 12/15          SP - 0/0                   HP - 8/12           SP - 0/0");
    // The result, then the attack's own wait over it.
    EXPECT_EQ(w[7][1], "Player 1 Wins");
    EXPECT_EQ(w[7][2], "");
    EXPECT_EQ(w[7][3], "Exp earned: 38");
    EXPECT_EQ(w[7][28], "");
    EXPECT_EQ(w[8][1], "Player 1 Wins");
    EXPECT_EQ(w[8][28].substr(31), "Press any key...");

    const GameState& s = rig->game.state;
    EXPECT_EQ(rig->game.fighter(1).exp, 38);
    EXPECT_EQ(rig->game.fighter(1).hp, 15);
    EXPECT_EQ(rig->game.fighter(2).hp, 12);
    EXPECT_EQ(s.loadedCount, 1);
    EXPECT_EQ(s.battleOver, 0) << "the battle loop clears it on its way back to the menu";
    EXPECT_EQ(s.turnPlayer, 1);
}

TEST_F(BattleTest, BetweenTwoPlayersToPlayerTwoWins) {
    players = 2;
    SetUp();
    rig->keys.press("p")             // Conan passes
        .press("o").press("4")       // Thog looks at the options and leaves them
        .press("a")                  // Thog closes in
        .press("b")                  // Conan backs off
        .press("m").press("1");      // Thog shoots
    test::ScriptedRandom& dice = rig->random;
    initiative(dice, 6, 1);
    initiative(dice, 10, 9);
    dice.thenEach({rolls(20, 0, 20), rolls(4, 0, 4), rolls(4, 0, 4)});  // a natural 20: 2 x 4
    // Round 3 ends with Thog's sword: Conan at 7 falls below 0.
    rig->keys.press("a").press("m").press("2").press("3");
    initiative(dice, 2, 1);
    dice.thenEach({rolls(12, 0, 20), 0.5, 0.5});
    EXPECT_EQ(runGame(rig->game, steps), 0);
    EXPECT_EQ(rig->keys.remaining(), 0u);

    ASSERT_EQ(waits().size(), 14u);
    const Snapshot* w = waits().data() + 2;  // after the title and the statistics
    EXPECT_EQ(w[1][5], "Conan?");
    EXPECT_EQ(w[2][1], "Player 2");
    EXPECT_EQ(w[2][5], "Thog?");
    EXPECT_EQ(w[3][1], "Player 2 - Options");
    EXPECT_EQ(w[4][1], "Player 2") << "the options gave the turn back to the same player";
    EXPECT_EQ(w[4][3], "Missle Attack, Advance, Pass, Options");
    EXPECT_EQ(w[5][1], "Player 1");
    EXPECT_EQ(w[5][3], "Melee Attack, Back Off, Pass, Options");
    EXPECT_EQ(w[6][3], "Missle Attack, Advance, Pass, Options") << "backed off: apart again";
    EXPECT_EQ(w[7][3], "Thog ToHit 11 - 20");
    EXPECT_EQ(w[7][4], "Hits - 8");
    EXPECT_EQ(w[8][1], "Player 1");
    EXPECT_EQ(w[9][1], "Player 2");
    EXPECT_EQ(w[10][1], "Player 2 Wins");
    EXPECT_EQ(w[10][3], "2P game - no Exp earned");
    EXPECT_EQ(w[11][28].substr(31), "Press any key...");

    const GameState& s = rig->game.state;
    EXPECT_EQ(s.loadedCount, 0);
    for (int who = 1; who <= 2; ++who) {
        EXPECT_EQ(rig->game.nameOf(who), "");
        EXPECT_EQ(rig->game.fighter(who).hp, 0);
    }
}

}  // namespace
}  // namespace zem

namespace zem {
namespace {

// The tables the data file gives the game: one class of fighters without
// spells, with a sword that always does 10 and a bow of 1 to 4.
void loadFighterData(Game& game) {
    GameState& s = game.state;
    s.classCount = 1;
    s.classes[1] = {Name150("Fighter"), 9, 13, 19, 20, 12, 16, 0, 0, 20, 30, 4, 8, 0, 100};
    s.classItems[1][1] = ClassItem{Name150("Long Sword"), 1};
    s.classItems[1][2] = ClassItem{Name150("Short Bow"), 2};
    s.itemCount[1] = 2;
    s.weaponCount = 2;
    s.weapons[1] = WeaponRecord{{9, 10, 0, 2, 2, 0, 1}, Name150("Long Sword")};
    s.weapons[2] = WeaponRecord{{0, 4, 0, 4, 2, 0, 1}, Name150("Short Bow")};
}

bool hasRow(const test::Snapshot& shot, const std::string& text) {
    return std::find(shot.begin(), shot.end(), text) != shot.end();
}

// A new player from the title through the main menu, the creation and the
// battle against the computer, to "Player 1 Wins" and back to the menu.
TEST(WholeGame, ANewPlayerBeatsTheComputerAndTheMenuOffersTheNextBattle) {
    struct DataOfTheTest : ProgramSteps {
        void loadGameData(Game& game) override { loadFighterData(game); }
    } steps;
    CombatRig rig;
    rig.keys.press("t");                                              // the title
    rig.keys.press("3").press("1").pressEach("Tess").press("\r");    // a new game of one player
    rig.keys.press("f").press("l").press("s");                      // Fighter, sword and bow
    rig.keys.press("s").press("s");                                  // both statistics
    test::ScriptedRandom& dice = rig.random;
    dice.thenEach({rolls(25, 20, 30), rolls(11, 9, 13), 0.5, 0.5});  // Tess: 25 hit points, to-hit 11
    dice.thenEach({0.5, 0.1, 0.9, rolls(21, 20, 30), rolls(11, 9, 13), 0.5, 0.5,
                   test::below(1, 3), test::below(0, 8), 0.5});      // a level 1 computer of 22
    const auto initiative = [&](int tess, int computer) {
        dice.thenEach({test::below(tess - 1, 4), test::below(computer - 1, 4)});
    };
    initiative(3, 1);
    rig.keys.press("m").press("k");                     // Tess shoots: 4
    dice.thenEach({rolls(15, 0, 20), rolls(4, 0, 4)});
    rig.keys.press("k");                                // the computer shoots and misses
    dice.then(rolls(5, 0, 20));
    initiative(4, 2);
    rig.keys.press("a");                                // Tess closes in
    rig.keys.press("k");                                // the computer's sword misses
    dice.then(rolls(3, 0, 20));
    initiative(2, 1);
    rig.keys.press("m").press("k");                     // Tess's sword: 10
    dice.thenEach({rolls(12, 0, 20), 0.5});
    rig.keys.press("k");
    dice.then(rolls(2, 0, 20));
    initiative(3, 2);
    rig.keys.press("m").press("k").press("k");          // 10 more: the computer falls
    dice.thenEach({rolls(16, 0, 20), 0.5, test::below(4, 25)});
    rig.keys.press("0");                                // and leaves from the menu

    EXPECT_EQ(runGame(rig.game, steps), 0);
    EXPECT_EQ(rig.keys.remaining(), 0u);
    EXPECT_EQ(dice.draws, 32u);

    const std::vector<Snapshot>& w = rig.watch.atKeyWait;
    const auto waitShowing = [&](int r, const std::string& text) {
        for (std::size_t i = 0; i < w.size(); ++i)
            if (w[i][static_cast<std::size_t>(r)] == text) return static_cast<int>(i);
        return -1;
    };
    const int firstTurn = waitShowing(5, "Tess?");
    ASSERT_GT(firstTurn, 0);
    EXPECT_EQ(w[static_cast<std::size_t>(firstTurn)][3], "Missle Attack, Advance, Pass, Options");
    EXPECT_EQ(w[static_cast<std::size_t>(firstTurn)][30],
              "  HP - 25/25          SP - 0/0                   HP - 22/22          SP - 0/0");
    const int result = waitShowing(1, "Player 1 Wins");
    ASSERT_GT(result, firstTurn);
    EXPECT_EQ(w[static_cast<std::size_t>(result)][3], "Exp earned: 35");
    EXPECT_EQ(w[static_cast<std::size_t>(result) + 1][28].substr(31), "Press any key...");
    // The menu after the battle offers the next one and saving Tess.
    const Snapshot& menu = w.back();
    EXPECT_TRUE(hasRow(menu, "5 - Begin 1P battle"));
    EXPECT_TRUE(hasRow(menu, "1 - Save Player 1"));
    EXPECT_EQ(rig.game.state.loadedCount, 1);
    EXPECT_EQ(rig.game.fighter(1).exp, 35);
    EXPECT_EQ(rig.game.fighter(1).hp, 25);
    EXPECT_EQ(rig.game.nameOf(1), "Tess");
}

}  // namespace
}  // namespace zem

#include "combat/action_menu.h"
#include "combat/tactics.h"
#include "console/system.h"

namespace zem {
namespace {

// Answers player 1's action prompt with the computer's own rules for it and
// every other wait with a blank; keeps the winner of every result screen.
class TacticsPlayer : public KeySource {
public:
    std::optional<std::string> readKey(std::optional<Micros> deadline) override {
        if (deadline) return std::nullopt;  // no second key, no quick Tab
        if (++keys > 10'000) throw std::runtime_error("a battle that does not end");
        const std::string top = screen->rowText(1).substr(0, 13);
        // The result's own wait prints nothing; an attack's wait after it does.
        const bool silent = screen->rowText(28).find_first_not_of(' ') == std::string::npos;
        if ((top == "Player 1 Wins" || top == "Player 2 Wins") && silent) winners.push_back(top);
        return choice.empty() ? std::string(" ") : std::exchange(choice, std::string{});
    }
    void discardWaiting() override {}
    const Screen* screen = nullptr;
    std::string choice;
    std::vector<std::string> winners;
    long keys = 0;
};

// Hundreds of battles with the dice of a seeded generator: every one ends
// with one winner, the loop comes back, and the points are whole again.
TEST(WholeGame, SeededBattlesAlwaysEndWithOneWinner) {
    struct NoDisplay : Display {
        void present(const Screen&) override {}
    } display;
    test::FakeClock clock;
    SeededRandom random(2026);
    TacticsPlayer keys;
    // Player 1's key is the one the computer's rules would choose.
    struct TacticsForPlayerOne : ProgramSteps {
        explicit TacticsForPlayerOne(TacticsPlayer& k) : keys(k) {}
        bool actionMenu(Game& game) override {
            if (game.state.turnPlayer == 1) keys.choice = chooseActionFor(game, 1);
            return ProgramSteps::actionMenu(game);
        }
        TacticsPlayer& keys;
    } steps(keys);
    Game g(Services{display, keys, clock, random});
    keys.screen = &g.screen;
    test::stockOneClass(g.state);
    g.state.playerCount = 1;
    g.state.turnPlayer = 1;
    int playerWins = 0;
    for (int battle = 1; battle <= 300; ++battle) {
        SCOPED_TRACE(battle);
        enlist(g, 1, "Conan", 18);
        enlist(g, 2, "Computer", 18);
        g.fighter(1).exp = 50;
        setUpBattle(g, steps);
        playBattle(g, steps);
        ASSERT_EQ(keys.winners.size(), static_cast<std::size_t>(battle)) << "one result screen a battle";
        const bool won = keys.winners.back() == "Player 1 Wins";
        playerWins += won ? 1 : 0;
        EXPECT_EQ(g.state.battleOver, 0);
        EXPECT_EQ(g.fighter(1).hp, g.fighter(1).maxHp);
        EXPECT_EQ(g.fighter(2).hp, g.fighter(2).maxHp);
        EXPECT_EQ(g.fighter(1).exp > 50, won) << "a win earns, a loss costs";
    }
    EXPECT_GT(playerWins, 30) << "the dice favour neither side for ever";
    EXPECT_LT(playerWins, 270);
}

}  // namespace
}  // namespace zem
