// The battle loop headless: start-up, rounds and turns, stopped combatants,
// effects and upkeep, the end of the game.
#include <gtest/gtest.h>

#include "console/status.h"
#include "core/flow.h"
#include "harness/headless.h"

namespace zem {
namespace {

using test::HeadlessGame;

// Runs the program with every one of its steps replaced by a recorder, so
// the order of the main program's steps can be read from a log.
struct Recorder : ProgramSteps {
    // Each step appends its line as it is called, so the position in the log is the order of the
    // calls; steps that belong to a turn also carry the number of the acting player.
    std::vector<std::string> log;
    // Compared before it is raised: with battlesToPlay 1 the first visit (0) goes on to a battle
    // and the second (1) leaves, so menuVisits ends at 2. With battlesToPlay 0 the first visit
    // leaves.
    int menuVisits = 0;
    int battlesToPlay = 1;
    // The three hooks default to callables that do nothing, since calling an empty std::function
    // would throw. A test replaces just the ones it needs.
    std::function<void(Game&)> prepareBattle = [](Game&) {};
    // The int is the number of the action, counted from 1 over the whole run and both players. The
    // result is handed back as actionMenu's own: true ends the game, false lets the turn go on to
    // its end.
    std::function<bool(Game&, int)> onAction = [](Game&, int) { return false; };
    std::function<void(Game&)> onEffects = [](Game&) {};
    int actions = 0;

    static std::string who(Game& g) { return std::to_string(g.state.turnPlayer); }

    void loadGameData(Game&) override { log.push_back("loadGameData"); }
    void showTitle(Game& g) override {
        // The two statusShown values are written without a blank between them, so "shown=33" means
        // 3 for each fighter.
        log.push_back("showTitle turnPlayer=" + who(g) + " shown=" + std::to_string(g.fighter(1).statusShown) +
                      std::to_string(g.fighter(2).statusShown));
    }
    void mainMenu(Game& g) override {
        log.push_back("mainMenu");
        // The exception is how a run gets out of runGame, which turns its code into the return
        // value. The unusual 7 shows that the code came from here.
        if (menuVisits++ == battlesToPlay) throw ProgramExit{7};
        prepareBattle(g);
    }
    void showStatistics(Game&) override { log.push_back("showStatistics"); }
    void rollInitiative(Game&) override { log.push_back("rollInitiative"); }
    void applyEffects(Game& g) override {
        log.push_back("applyEffects " + who(g));
        onEffects(g);
    }
    void effectUpkeep(Game& g) override { log.push_back("effectUpkeep " + who(g)); }
    bool actionMenu(Game& g) override {
        log.push_back("actionMenu " + who(g));
        // The count is raised before the call, so the hook sees 1 at the first action.
        return onAction(g, ++actions);
    }
    void endBattle(Game& g) override {
        log.push_back("endBattle");
        // The recorder has to raise the flag itself, because it stands in for the step that
        // decides the battle and the loop goes on while the flag is 0.
        g.state.battleOver = 1;
    }
};

// Keeps every end of a battle the game tells of, and counts the rounds.
struct Endings : BattleObserver {
    // Held as copies, so a test can look at them after the run, when the game's points have been
    // restored.
    std::vector<BattleEnd> ends;
    int rounds = 0;
    void roundBegins() override { ++rounds; }
    void battleEnded(const BattleEnd& end) override { ends.push_back(end); }
};

// The tests' expected numbers rest on these values: 20 and 6 come back as maximums, 11 and 12 as
// the bases of toHit and toSave. With playerCount 1 the second fighter is the computer's.
void giveFighters(Game& g) {
    for (int who = 1; who <= 2; ++who) {
        g.nameOf(who) = who == 1 ? "Ann" : "Computer";
        Combatant& c = g.fighter(who);
        c.hp = 20;
        c.sp = 6;
        c.toHit = 11;
        c.toSave = 12;
    }
    g.state.playerCount = 1;
}

// The game is made by run() and kept in h, so a test can read its state after runGame has
// returned. Before run() h is null, which is why fighters are set up through the recorder's hook
// and not directly.
struct FlowTest : ::testing::Test {
    Recorder recorder;
    std::unique_ptr<HeadlessGame> h;

    // A test that sets its own prepareBattle replaces this one, so it has to call giveFighters
    // itself.
    void SetUp() override { recorder.prepareBattle = giveFighters; }
    int run() {
        h = std::make_unique<HeadlessGame>();
        return runGame(h->game, recorder);
    }
    // Whether the battle's log begins with these steps.
    ::testing::AssertionResult battleBeginsWith(const std::vector<std::string>& expected) const {
        const auto log = battleLog();
        // The size is compared first, because std::equal reads as many steps of the log as are
        // expected and would run past the end of a shorter one.
        if (log.size() >= expected.size() && std::equal(expected.begin(), expected.end(), log.begin()))
            return ::testing::AssertionSuccess();
        std::string got;
        for (const auto& step : log) got += step + ", ";
        return ::testing::AssertionFailure() << "the battle went: " << got;
    }
    // The log from the first initiative roll to the next visit of the main menu.
    std::vector<std::string> battleLog() const {
        // Starting at the roll leaves out showStatistics, which comes just before it. With no roll
        // in the log both searches give the end, and the result is empty.
        auto begin = std::find(recorder.log.begin(), recorder.log.end(), "rollInitiative");
        auto end = std::find(begin, recorder.log.end(), "mainMenu");
        return {begin, end};
    }
};

TEST_F(FlowTest, StartsUpInOrderAndEndsThroughTheMenu) {
    // The first visit to the menu throws, so the log holds the start-up steps and no battle.
    recorder.battlesToPlay = 0;
    EXPECT_EQ(run(), 7);
    EXPECT_EQ(recorder.log,
              (std::vector<std::string>{"loadGameData", "showTitle turnPlayer=1 shown=33", "mainMenu"}));
}

// Actions 1 and 2 are the two players' turns of round one, and action 3 is player 1's in round
// two. The blow falls there, so the log shows player 1's upkeep still running after it, but no
// turn of player 2 and no endBattle.
TEST_F(FlowTest, TurnsAlternateWithinRoundsUntilAFighterFalls) {
    Endings told;
    recorder.prepareBattle = [&](Game& g) {
        giveFighters(g);
        g.watch(told);
    };
    recorder.onAction = [](Game& g, int action) {
        if (action == 3) {
            g.fighter(other(g.state)).hp = -1;  // as a killing blow does
            g.state.battleOver = 1;
        }
        return false;
    };
    run();
    EXPECT_EQ(battleLog(), (std::vector<std::string>{
                               "rollInitiative", "applyEffects 1", "actionMenu 1", "effectUpkeep 1",
                               "applyEffects 2", "actionMenu 2", "effectUpkeep 2",
                               "rollInitiative", "applyEffects 1", "actionMenu 1", "effectUpkeep 1"}));
    EXPECT_EQ(h->game.state.battleOver, 0) << "cleared on the way back to the menu";
    // One visit started the battle, the other left the program.
    EXPECT_EQ(recorder.menuVisits, 2);
    EXPECT_EQ(told.rounds, 2) << "each round is told as it begins, before its initiative";
}

TEST_F(FlowTest, SetUpCopiesBasesAndShowsStatisticsBetweenFullRedraws) {
    // Ends the game at the first action, so what is checked below comes from the set-up and the
    // restore, not from play.
    recorder.onAction = [](Game&, int) { return true; };
    recorder.prepareBattle = [&](Game& g) {
        giveFighters(g);
        // Both values differ from the ones expected later (2 and 3), so a run that left them alone
        // would fail.
        g.state.range = 1;
        g.fighter(1).statusShown = 0;
    };
    run();
    const Combatant& ann = h->game.fighter(1);
    EXPECT_EQ(ann.baseToHit, 11);
    EXPECT_EQ(ann.baseToSave, 12);
    EXPECT_EQ(ann.maxHp, 20);
    EXPECT_EQ(ann.maxSp, 6);
    EXPECT_EQ(h->game.state.range, 2);
    EXPECT_EQ(ann.statusShown, 3);
    EXPECT_EQ(h->game.fighter(2).statusShown, 1) << "the computer's spell points stay hidden";
    const auto statistics = std::find(recorder.log.begin(), recorder.log.end(), "showStatistics");
    // An assertion that stops the test, since the next line reads the step after this one.
    ASSERT_NE(statistics, recorder.log.end());
    EXPECT_EQ(*(statistics + 1), "rollInitiative");
}

// The computer's fighter with 6 spell points shows 1. With 0 points there is nothing to hide and
// it shows 3, as a second human player's does even with 6.
TEST_F(FlowTest, SecondCombatantShowsEverythingUnlessAComputerWithSpellPoints) {
    struct Case {
        Int players, sp, shown;
    } cases[] = {{1, 6, 1}, {1, 0, 3}, {2, 6, 3}};
    for (const Case& c : cases) {
        // A recorder and a game of its own for each case, since menuVisits carried over from the
        // case before would make the first menu visit miss the leaving count.
        Recorder r;
        r.onAction = [](Game&, int) { return true; };
        r.prepareBattle = [&](Game& g) {
            giveFighters(g);
            g.state.playerCount = c.players;
            g.fighter(2).sp = c.sp;
        };
        HeadlessGame game;
        runGame(game.game, r);
        EXPECT_EQ(game.game.fighter(2).statusShown, c.shown) << c.players << " players, sp " << c.sp;
    }
}

// The single stopped round is used up by player 1's own lost turn: its effects and upkeep are
// logged with no actionMenu between them. By player 2's turn the counter is 0, so toSave is 12 and
// not 12 + 4.
TEST_F(FlowTest, AStoppedCombatantLosesItsTurnButKeepsItsEffectsAndUpkeep) {
    recorder.prepareBattle = [](Game& g) {
        giveFighters(g);
        g.effectsOf(1).stopRounds = 1;
        g.effectsOf(1).stopStrength = 4;
    };
    // Starts at a value that cannot pass, so an action that was not reached would show.
    Int annToSaveDuringTurn = 0;
    recorder.onAction = [&](Game& g, int) {
        annToSaveDuringTurn = g.fighter(1).toSave;
        return true;
    };
    run();
    EXPECT_TRUE(battleBeginsWith({"rollInitiative", "applyEffects 1", "effectUpkeep 1", "applyEffects 2",
                                  "actionMenu 2"}));
    EXPECT_EQ(h->game.effectsOf(1).stopRounds, 0);
    EXPECT_EQ(annToSaveDuringTurn, 12) << "Stop raises the stopped one's toSave only while it is still stopped";
}

TEST_F(FlowTest, StopRaisesTheStoppedCombatantsToSaveDuringTheOthersTurn) {
    recorder.prepareBattle = [](Game& g) {
        giveFighters(g);
        // Two rounds, so that player 2 is still stopped while player 1 acts: its toSave is then 12
        // + 4 = 16.
        g.effectsOf(2).stopRounds = 2;
        g.effectsOf(2).stopStrength = 4;
    };
    Int duringTurn = 0;
    recorder.onAction = [&](Game& g, int) {
        duringTurn = g.fighter(2).toSave;
        return false;
    };
    recorder.onEffects = [&](Game& g) {
        // The hook also runs at the start of player 1's turn, where ending the battle would skip
        // the action that takes the reading.
        if (g.state.turnPlayer == 2) g.state.battleOver = 1;  // end after player 2's lost turn starts
    };
    run();
    EXPECT_EQ(duringTurn, 16);
    EXPECT_EQ(h->game.fighter(2).toSave, 12) << "back to its base at the end of the turn";
}

// Player 1's counter goes 2, 1, 0 over its first two turns. Both start without applyEffects; the
// first also ends without upkeep, while the second has it, as the counter has reached 0 by then.
// The third turn is a full one again.
TEST_F(FlowTest, DepressSkipsEffectsAndUpkeepAndCountsItselfDown) {
    recorder.prepareBattle = [](Game& g) {
        giveFighters(g);
        g.effectsOf(1).depressRounds = 2;
    };
    // Actions 1 to 4 fill two rounds, so the fifth is player 1's in round three, the last step the
    // expected log needs.
    recorder.onAction = [](Game&, int action) { return action == 5; };
    run();
    // Two depressed turns; the upkeep comes back at the end of the last one.
    EXPECT_TRUE(battleBeginsWith({"rollInitiative", "actionMenu 1", "applyEffects 2", "actionMenu 2",
                                  "effectUpkeep 2", "rollInitiative", "actionMenu 1", "effectUpkeep 1",
                                  "applyEffects 2", "actionMenu 2", "effectUpkeep 2", "rollInitiative",
                                  "applyEffects 1", "actionMenu 1"}));
    EXPECT_EQ(h->game.effectsOf(1).depressRounds, 0);
}

TEST_F(FlowTest, ImmunitySkipsOnlyTheStartOfTurnEffects) {
    recorder.prepareBattle = [](Game& g) {
        giveFighters(g);
        // Three rounds outlast the one turn looked at, so the missing applyEffects 1 can't be put
        // down to the counter running out.
        g.effectsOf(1).immuneRounds = 3;
    };
    recorder.onAction = [](Game&, int action) { return action == 2; };
    run();
    EXPECT_TRUE(battleBeginsWith({"rollInitiative", "actionMenu 1", "effectUpkeep 1", "applyEffects 2"}));
}

// Actions 1 and 2 are both player 1's, action 3 is player 2's. The second asking comes without
// another applyEffects 1, so effects don't strike twice in one turn.
TEST_F(FlowTest, AWithdrawnActionClearsTheScreenAndAsksAgainWithinTheTurn) {
    std::string screenAtSecondAsk;
    recorder.onAction = [&](Game& g, int action) {
        if (action == 1) {
            // Leaves text in row 1, so that the blank row read at the second asking proves the
            // screen was cleared in between.
            g.screen.print("Ann? Options");
            g.state.redoAction = 1;
        }
        if (action == 2) screenAtSecondAsk = g.screen.rowText(1);
        return action == 3;
    };
    run();
    EXPECT_TRUE(battleBeginsWith({"rollInitiative", "applyEffects 1", "actionMenu 1", "actionMenu 1",
                                  "effectUpkeep 1", "applyEffects 2", "actionMenu 2"}));
    // The row's text comes at its full width of 80 columns, blanks included.
    EXPECT_EQ(screenAtSecondAsk, std::string(80, ' '));
}

TEST_F(FlowTest, EndingTheGameRunsThirtyUpkeepsAndRestoresBoth) {
    // The game's own upkeep runs 30 times for the acting fighter only: its
    // counter of 40 rounds keeps 10, the other's stays whole.
    Endings endings;
    recorder.prepareBattle = [&](Game& g) {
        giveFighters(g);
        // Two human players, though giveFighters still names the second one "Computer"; the name
        // check below relies on that.
        g.state.playerCount = 2;
        g.effectsOf(1).diffuseRounds = 40;
        g.effectsOf(2).diffuseRounds = 40;
        g.watch(endings);
    };
    recorder.onAction = [](Game& g, int) {
        // Both fighters are moved off their maximums, one in hp and the other in sp, so the
        // restore has something to do for each.
        g.fighter(1).hp = 3;
        g.fighter(2).sp = 1;
        return true;
    };
    run();
    EXPECT_EQ(battleLog(), (std::vector<std::string>{"rollInitiative", "applyEffects 1", "actionMenu 1"}))
        << "no step of the turn's end, and no end of a battle with a winner";
    // The 30 rounds were not counted by the recorder's effectUpkeep, which just logs and is
    // missing from the battle's log.
    EXPECT_EQ(h->game.effectsOf(1).diffuseRounds, 10);
    EXPECT_EQ(h->game.effectsOf(2).diffuseRounds, 40);
    // Stops the test if nothing was told, since ends[0] is read next.
    ASSERT_EQ(endings.ends.size(), 1u);
    EXPECT_EQ(endings.ends[0].winner, 0);
    EXPECT_EQ(endings.ends[0].how, BattleEnding::EndGame);
    EXPECT_EQ(endings.ends[0].hp1, 3) << "the points as the game was ended, before the restore";
    EXPECT_EQ(h->game.fighter(1).hp, 20);
    EXPECT_EQ(h->game.fighter(2).sp, 6);
    EXPECT_EQ(h->game.nameOf(2), "Computer") << "the characters stay loaded";
    EXPECT_EQ(recorder.menuVisits, 2);
}

// Zero is judged at the end of the fighter's own turn. Player 2 is brought to 0 in player 1's turn
// and still gets its effects, action and upkeep; endBattle follows after that upkeep.
TEST_F(FlowTest, EndingATurnAtExactlyZeroHitPointsEndsTheBattle) {
    recorder.onAction = [](Game& g, int action) {
        if (action == 2) g.fighter(2).hp = 0;  // the acting combatant itself, at exactly 0
        if (action == 1) g.fighter(2).hp = 0;  // brought to 0 by the opponent: still plays on
        return false;
    };
    run();
    EXPECT_EQ(battleLog(), (std::vector<std::string>{"rollInitiative", "applyEffects 1", "actionMenu 1",
                                                     "effectUpkeep 1", "applyEffects 2", "actionMenu 2",
                                                     "effectUpkeep 2", "endBattle"}));
    EXPECT_EQ(h->game.state.battleOver, 0);
}

TEST_F(FlowTest, ABattleDecidedAtTheTurnStartSkipsTheAction) {
    // The first applyEffects already decides the battle, so neither an action nor the upkeep of
    // that turn is logged.
    recorder.onEffects = [](Game& g) { g.state.battleOver = 1; };
    run();
    EXPECT_EQ(battleLog(), (std::vector<std::string>{"rollInitiative", "applyEffects 1"}));
    EXPECT_EQ(h->game.state.battleOver, 0);
}

TEST_F(FlowTest, TurnChangesToHitAndToSaveLastOneTurn) {
    std::vector<Int> seen;
    recorder.onEffects = [&](Game& g) {
        // Without this the changes would be made again in player 2's turn, and their fading could
        // not be seen.
        if (g.state.turnPlayer != 1) return;
        g.fighter(1).toHit = 20;
        g.fighter(2).toSave = 1;
    };
    recorder.onAction = [&](Game& g, int action) {
        seen.push_back(g.fighter(1).toHit);
        seen.push_back(g.fighter(2).toSave);
        if (action == 2) g.state.battleOver = 1;
        return false;
    };
    run();
    // The first pair is read in player 1's turn, with the changes in force; the second in player
    // 2's turn, back at the bases 11 and 12.
    EXPECT_EQ(seen, (std::vector<Int>{20, 1, 11, 12}));
    EXPECT_EQ(h->game.fighter(1).toHit, 11);
    EXPECT_EQ(h->game.fighter(2).toSave, 12);
}

// A fighter's meleeWeapon and missileWeapon are numbers in its class's item list; the item's name
// there is looked up in the weapon table, and the match is copied to slot 1 for melee or 2 for
// missile. Fighter 1's item 1 is "Long Sword", held by weapons 1 and 3, so it gets weapon 3's
// values.
TEST(EquipWeapons, CopiesTheNamedWeaponsAndKeepsUnmatchedSlots) {
    HeadlessGame h;
    GameState& s = h.game.state;
    s.classCount = 1;
    s.itemCount[1] = 3;
    s.classItems[1][1] = {Name150("Long Sword"), 1};
    s.classItems[1][2] = {Name150("Missing Axe"), 1};
    s.classItems[1][3] = {Name150("Short Bow"), 2};
    s.weaponCount = 3;
    s.weapons[1] = {{1, 8, 8, 16, 2, 0, 1}, Name150("Long Sword")};
    s.weapons[2] = {{0, 6, 6, 12, 2, 0, 2}, Name150("Short Bow")};
    s.weapons[3] = {{2, 9, 9, 18, 3, 1, 1}, Name150("Long Sword")};  // the last of a name wins
    // Marks the slot beforehand: fighter 2's item, "Missing Axe", has no weapon, so the fives must
    // survive.
    s.equipped[2][1] = {5, 5, 5, 5, 5, 5, 5};
    for (int who = 1; who <= 2; ++who) h.game.fighter(who).classId = 1;
    h.game.fighter(1).meleeWeapon = 1;
    h.game.fighter(1).missileWeapon = 3;
    h.game.fighter(2).meleeWeapon = 2;
    h.game.fighter(2).missileWeapon = 77;  // out of the list: no match
    equipWeapons(h.game);
    EXPECT_EQ(s.equipped[1][1], (EquippedWeapon{2, 9, 9, 18, 3, 1, 1}));
    EXPECT_EQ(s.equipped[1][2], (EquippedWeapon{0, 6, 6, 12, 2, 0, 2}));
    EXPECT_EQ(s.equipped[2][1], (EquippedWeapon{5, 5, 5, 5, 5, 5, 5}));
    EXPECT_EQ(s.equipped[2][2], EquippedWeapon{});
}

TEST(TheGamesOwnSteps, TheProgramShowsItsTitleThenTheMainMenuAndLeavesFromIt) {
    test::HeadlessGame h;
    h.game.folder = ZEM_SHIPPED_DIR;  // the game's own data file
    // The keys are queued before the run, since runGame returns when the program is over: the
    // blank passes the title, and 0 picks the exit.
    h.keys.press(" ").press("0");
    EXPECT_EQ(runGame(h.game), 0);
    EXPECT_EQ(h.row(1), "ZEM V3.0");
    EXPECT_EQ(h.row(3), "0 - Exit game");
    EXPECT_EQ(h.row(9), "Select option: 0");
    EXPECT_EQ(h.game.state.turnPlayer, 1);
}

// Weapon names that agree for a long stretch must still be told apart, up
// to the last letter of the field; and a weapon table changed between two
// battles is what the next battle equips from.
TEST(EquipWeapons, MatchesWholeNamesAndFollowsAChangedTable) {
    // With one more letter this fills the 150 places of the name exactly; with two, the last one
    // is cut off.
    const std::string padded(149, 'x');
    struct Case {
        const char* what;
        std::string itemName;
        std::vector<std::string> weaponNames;
        int expectedWeapon;  // 0: the slot keeps what it held
    } cases[] = {
        {"same first letters, longer name", "Long Sword", {"Long Swordfish", "Long Sword", "Long Swords"}, 2},
        {"differs only in the last letter of the field", padded + "a", {padded + "b", padded + "a", padded + "c"}, 2},
        {"cut at the field's length, so equal", padded + "a", {padded + "ab"}, 1},
        {"blanks after a name are its padding", "Bow", {"Bow   ", "Bow x"}, 1},
        {"the last of equal names", "Club", {"Club", "Mace", "Club"}, 3},
        {"no weapon of that name", "Spear", {"Spears", "Spea", " Spear"}, 0},
    };
    for (const Case& c : cases) {
        HeadlessGame h;
        GameState& s = h.game.state;
        s.classItems[1][4] = {Name150(c.itemName), 1};
        s.weaponCount = static_cast<Int>(c.weaponNames.size());
        for (std::size_t w = 0; w < c.weaponNames.size(); ++w) {
            const Int n = static_cast<Int>(w + 1);
            // Each weapon holds its own number in all its values, so what lands in the slot tells
            // which row was taken.
            s.weapons[w + 1] = {{n, n, n, n, n, n, n}, Name150(c.weaponNames[w])};
        }
        // Nines can't come from a table of at most three weapons, so they show that the slot was
        // left alone.
        const EquippedWeapon held{9, 9, 9, 9, 9, 9, 9};
        s.equipped[1][1] = held;
        h.game.fighter(1).classId = 1;
        h.game.fighter(1).meleeWeapon = 4;
        equipWeapons(h.game);
        // The cast takes the weapon's values without its name, which is the part a slot holds.
        const EquippedWeapon expected =
            c.expectedWeapon == 0 ? held : static_cast<const EquippedWeapon&>(s.weapons[c.expectedWeapon]);
        EXPECT_EQ(s.equipped[1][1], expected) << c.what;
    }

    // One game is equipped three times here, so a match remembered from an earlier call would give
    // a wrong weapon.
    HeadlessGame h;
    GameState& s = h.game.state;
    s.classItems[1][1] = {Name150("Axe"), 1};
    s.weaponCount = 2;
    s.weapons[1] = {{1, 2, 3, 4, 5, 6, 1}, Name150("Axe")};
    s.weapons[2] = {{2, 3, 4, 5, 6, 7, 1}, Name150("Hammer")};
    h.game.fighter(1).classId = 1;
    h.game.fighter(1).meleeWeapon = 1;
    equipWeapons(h.game);
    EXPECT_EQ(s.equipped[1][1], (EquippedWeapon{1, 2, 3, 4, 5, 6, 1}));
    // Now just weapon 2 is called "Axe", so the same item must lead to its values.
    s.weapons[1].weaponName = "Axes";
    s.weapons[2].weaponName = "Axe";
    equipWeapons(h.game);
    EXPECT_EQ(s.equipped[1][1], (EquippedWeapon{2, 3, 4, 5, 6, 7, 1})) << "renamed weapons are looked up anew";
    // Both rows are called "Axe" now, and the last would win; with a count of 1 the second row is
    // out of the table, so the first is taken.
    s.weaponCount = 1;
    s.weapons[1].weaponName = "Axe";
    equipWeapons(h.game);
    EXPECT_EQ(s.equipped[1][1], (EquippedWeapon{1, 2, 3, 4, 5, 6, 1})) << "only the weapons of the table count";
}

}  // namespace
}  // namespace zem
