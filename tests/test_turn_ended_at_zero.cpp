// A fighter that ends its own turn at exactly 0 hit points loses the battle
// there. What the turn's effects did to the values lasts for that turn only,
// for the winner too, whose counters are run down after the battle: the next
// battle's set-up takes the values for the fighters' own, and a save writes
// them.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "combat/points.h"
#include "core/flow.h"
#include "data/items.h"
#include "data/scramble.h"
#include "harness/headless.h"
#include "menu/slot_file.h"
#include "menu/slots.h"
#include "test_data_support.h"

namespace zem {
namespace {

constexpr std::size_t kToHitItem = 5;

// The computer's turn comes first, and in it the computer spends its last
// hit points down to exactly 0.
struct ComputerEndsItsTurnAtZero : ProgramSteps {
    void rollInitiative(Game& g) override { g.state.turnPlayer = 2; }
    bool actionMenu(Game& g) override {
        Int loss = g.fighter(2).hp;
        changeHp(g, loss, 2);
        return false;
    }
};

struct Watcher : BattleObserver {
    std::vector<BattleEnd> ends;
    void battleEnded(const BattleEnd& end) override { ends.push_back(end); }
};

TEST(TurnEndedAtZero, TheWinnerLeavesWithItsOwnToHitAndSavesIt) {
    test::HeadlessGame h;
    GameState& s = h.game.state;
    s.playerCount = 1;
    s.range = 2;
    h.game.nameOf(1) = "Ann";
    h.game.nameOf(2) = "Computer";
    for (int who = 1; who <= 2; ++who) {
        Combatant& c = h.game.fighter(who);
        c.hp = c.maxHp = who == 1 ? 30 : 5;
        c.toHit = c.baseToHit = 12;
        c.toSave = c.baseToSave = 11;
        c.level = 1;
        c.expNext = 1000;  // no level up
        c.statusShown = 3;
    }
    // Ann's Evade has run out: no rounds left, its strength not yet cleared,
    // which her next upkeep does, taking the strength off her to-hit value.
    h.game.effectsOf(1).evadeStrength = 4;
    Watcher watcher;
    h.game.watch(watcher);
    h.random.then(0.5);     // the experience
    h.keys.press(" ");      // the result's key wait
    ComputerEndsItsTurnAtZero steps;

    playBattle(h.game, steps);

    ASSERT_EQ(watcher.ends.size(), 1u);
    EXPECT_EQ(watcher.ends[0].winner, 1);
    EXPECT_EQ(watcher.ends[0].how, BattleEnding::EndedTurnAtZero);
    EXPECT_EQ(h.game.effectsOf(1).evadeStrength, 0) << "the winner's upkeeps ran";
    EXPECT_EQ(h.game.fighter(1).toHit, 12) << "back to her own value after the end of battle";
    EXPECT_EQ(h.game.fighter(1).toSave, 11);

    const test::ScratchFolder folder("turn-ended-at-zero");
    h.game.folder = folder.path();
    s.turnPlayer = 1;
    h.keys.press("1");
    saveDialog(h.game);
    std::vector<std::string> items;
    ItemReader reader(test::readText(slotPath(h.game, 1)));
    while (auto item = reader.next()) items.push_back(unscrambleText(*item).value_or("?"));
    ASSERT_GT(items.size(), kToHitItem);
    EXPECT_EQ(items[kToHitItem], " 12") << "the slot keeps her own to-hit value";
}

}  // namespace
}  // namespace zem
