// Whose question the game is asking, as a game shared between two terminals
// reads it: player 2's character and every question of player 2's turns
// are theirs in a two-player game; the rest of the game, the computer's
// turns and a one-player game are the host's.
#include <gtest/gtest.h>

#include "core/flow.h"
#include "data/character.h"
#include "test_combat_rig.h"

namespace zem {
namespace {

using test::below;
using test::enlist;
using test::rolls;

// At every wait for a key without a time limit: whose question, and row 1.
class AskedKeys : public KeySource {
public:
    explicit AskedKeys(test::ScriptedKeys& script) : script_(script) {}
    void attach(const Game& game) { game_ = &game; }
    std::optional<std::string> readKey(std::optional<Micros> deadline) override {
        if (!deadline) {
            asked.push_back(playerAsked(game_->state));
            std::string top = game_->screen.rowText(1);
            top.erase(top.find_last_not_of(' ') + 1);
            rows.push_back(top);
        }
        return script_.readKey(deadline);
    }
    void discardWaiting() override { script_.discardWaiting(); }
    std::vector<int> asked;
    std::vector<std::string> rows;

private:
    test::ScriptedKeys& script_;
    const Game* game_ = nullptr;
};

// The one class of the combat tests, with a range of starting hit points
// for a character made at the questions.
void stockTables(GameState& s) {
    test::stockOneClass(s);
    s.classes[1].hpHigh = 10;
}

// The game's own steps, but for the data file, which the tables stand in
// for, and the main menu, which enlists two fighters once and then leaves.
struct EnlistingSteps : ProgramSteps {
    Int players = 1;
    int menuVisits = 0;
    void loadGameData(Game&) override {}
    void mainMenu(Game& played) override {
        if (++menuVisits > 1) throw ProgramExit{0};
        stockTables(played.state);
        played.state.playerCount = players;
        enlist(played, 1, "Conan", 7);
        enlist(played, 2, players == 1 ? "Computer" : "Thog", 12);
    }
};

struct Shared {
    explicit Shared(Int players) {
        steps.players = players;
        game.emplace(Services{display, keys, clock, random});
        keys.attach(*game);
    }
    int run() { return runGame(*game, steps); }
    EnlistingSteps steps;
    test::FakeClock clock;
    test::ScriptedKeys script{clock};
    test::ScriptedRandom random;
    test::WatchingDisplay display;
    AskedKeys keys{script};
    std::optional<Game> game;
};

TEST(DuelAsked, EveryQuestionOfPlayer2sTurnsIsTheirsToTheEndOfTheBattle) {
    Shared shared(2);
    // The title, both statistics; Conan passes; Thog opens the options and
    // leaves them, then shoots Conan down with a natural 20 (2 x 4 and more), and the
    // result waits for a key, the shot's too.
    shared.script.press("t").press("s").press("s");
    shared.script.press("p").press("o").press("4").press("m").press("1").press("2");
    test::ScriptedRandom& dice = shared.random;
    dice.thenEach({below(5, 10), below(0, 10)});  // Conan first
    dice.thenEach({rolls(20, 0, 20), rolls(4, 0, 4), rolls(4, 0, 4), rolls(4, 0, 4)});
    EXPECT_EQ(shared.run(), 0);
    const std::vector<int>& asked = shared.keys.asked;
    const std::vector<std::string>& rows = shared.keys.rows;
    ASSERT_GE(asked.size(), 8u);
    EXPECT_EQ(std::vector<int>(asked.begin(), asked.begin() + 4), (std::vector<int>{1, 1, 1, 1}))
        << "the title, the statistics and Conan's turn are the host's";
    EXPECT_EQ(rows[3], "Player 1");
    EXPECT_EQ(rows[4], "Player 2");
    EXPECT_EQ(rows[5], "Player 2 - Options");
    for (std::size_t i = 4; i < asked.size(); ++i) EXPECT_EQ(asked[i], 2) << "wait " << i << ": " << rows[i];
    EXPECT_EQ(rows.back().substr(0, 13), "Player 2 Wins");
    EXPECT_EQ(shared.game->state.askedPlayer, 0) << "nobody's after the battle";
}

TEST(DuelAsked, TheComputersTurnsAndAOnePlayerGameAreTheHosts) {
    Shared shared(1);
    shared.script.press("t").press("s").press("s").press("m").press("1").press("2");
    test::ScriptedRandom& dice = shared.random;
    dice.thenEach({below(0, 10), below(5, 10)});  // the computer first
    dice.thenEach({rolls(20, 0, 20), rolls(4, 0, 4), rolls(4, 0, 4), rolls(4, 0, 4)});
    dice.then(below(0, 25));
    try {
        shared.run();
    } catch (const test::ScriptExhausted&) {
        // Far enough: the computer's shot and what followed it.
    }
    ASSERT_FALSE(shared.keys.asked.empty());
    for (int a : shared.keys.asked) EXPECT_EQ(a, 1);
}

TEST(DuelAsked, Player2sCharacterIsMadeAtTheirQuestions) {
    test::HeadlessGame h;
    stockTables(h.game.state);
    h.game.state.playerCount = 2;
    AskedKeys keys(h.keys);
    Game game(Services{h.display, keys, h.clock, h.random});
    keys.attach(game);
    game.state = h.game.state;
    h.keys.pressEach("Thog").press("\r").press("f").press("s").press("b");
    for (int i = 0; i < 12; ++i) h.random.then(0.5);
    createCharacter(game, 2);
    ASSERT_FALSE(keys.asked.empty());
    for (int a : keys.asked) EXPECT_EQ(a, 2);
    EXPECT_EQ(game.state.askedPlayer, 0);
    game.state.playerCount = 1;  // one player: their own character is the host's
    game.state.askedPlayer = 2;
    EXPECT_EQ(playerAsked(game.state), 1);
}

}  // namespace
}  // namespace zem
