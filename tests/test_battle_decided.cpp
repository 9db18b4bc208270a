// Battles decided in the middle of something: inside a spell, at the start
// of a turn, or given up from the Options menu. The end of battle has named
// the winner, restored or unloaded the fighters and waited for its key;
// whatever the spell or the turn still had to do must not act on them.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "combat/end_battle.h"
#include "combat/points.h"
#include "core/flow.h"
#include "core/initiative.h"
#include "data/items.h"
#include "data/scramble.h"
#include "menu/slot_file.h"
#include "menu/slots.h"
#include "test_data_support.h"
#include "test_magic_fixture.h"

namespace zem {
namespace {

constexpr std::size_t kHpItem = 3;
constexpr std::size_t kToHitItem = 5;

struct Draw {
    int value, low, high;
};

// Counts the ends of battles with a winner, as the game tells of them.
struct EndCounter : BattleObserver {
    int ends = 0;
    void battleEnded(const BattleEnd& end) override {
        if (end.how != BattleEnding::EndGame) ++ends;
    }
};

// The battle loop with the game's own effects, upkeep and end of battle; the
// turn order is the one a test sets, and the action is the test's own (by
// default the player ends the game, where a test lets it come to that).
struct DecidedSteps : ProgramSteps {
    std::function<bool(Game&)> onAction = [](Game&) { return true; };
    int actions = 0;
    void rollInitiative(Game&) override {}
    bool actionMenu(Game& g) override {
        ++actions;
        return onAction(g);
    }
};

// Ann and Bob with the game's own end of battle, counted; in a one-player
// game Bob plays the computer's part.
struct DecidedGame : test::MagicGame {
    explicit DecidedGame(Int players) {
        game.state.playerCount = players;
        game.watch(endings);
        for (int who = 1; who <= 2; ++who) game.fighter(who).expNext = 1000;  // no level up
    }
    EndCounter endings;
    DecidedSteps steps;
    int ends() const { return endings.ends; }
    int actions() const { return steps.actions; }
    void play() { playBattle(game, steps); }

    // Nothing below the result of the end of battle, down to the key wait.
    bool nothingFollowsTheResult() const {
        for (int r = 4; r <= 27; ++r) {
            if (!row(r).empty()) return false;
        }
        return true;
    }

    // What saving combatant `who` writes into slot 1, item by item; nothing
    // when the save dialog will not save it.
    std::vector<std::string> savedItems(Int who) {
        const test::ScratchFolder folder("battle-decided");
        game.folder = folder.path();
        game.state.turnPlayer = who;
        keys.press("1");
        saveDialog(game);
        std::vector<std::string> items;
        ItemReader reader(test::readText(slotPath(game, 1)));
        while (auto item = reader.next()) items.push_back(unscrambleText(*item).value_or("?"));
        return items;
    }
};

// The caster falls to Backlash as its spell goes off: the battle is over,
// and the spell neither strikes, nor turns round, nor asks for rounds.
TEST(SpellEndingTheBattle, BacklashThatFellsTheCasterEndsTheSpell) {
    struct Case {
        const char* what;
        Int players;
        Int caster;
        const char* spell;
        const char* key;
        bool reflectCharge;
        Int winner;
        Int hpAfter;
    } cases[] = {
        {"one player: Ann casting Bolt, restored, is not then hit by it", 1, 1, "Bolt", "B", false, 2, 30},
        {"one player: with a Reflect charge as well", 1, 1, "Bolt", "B", true, 2, 30},
        {"two players: Bob casting Bolt does not hit the unloaded Bob again", 2, 2, "Bolt", "B", false, 1, 0},
        {"two players: Ann's Reflect charge does not make her the second winner", 2, 1, "Bolt", "B", true, 2, 0},
        {"two players: Bob casting Slow is asked no rounds", 2, 2, "Slow", "S", false, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DecidedGame h(c.players);
        GameState& s = h.game.state;
        s.turnPlayer = c.caster;
        Combatant& caster = h.game.fighter(c.caster);
        CombatEffects& casters = h.game.effectsOf(c.caster);
        caster.spells = c.spell;
        caster.hp = 2;
        casters.backlashRounds = 3;
        casters.reflectCharge = c.reflectCharge ? 4 : 0;
        // The cast roll, the Backlash, the experience; then what the rest
        // of the spell would draw.
        h.d20(15).roll(4, 1, 6).random.then(0.5);
        h.random.thenEach({0.5, 0.5, 0.5, 0.5});
        h.keys.press(c.key).press(" ").press(" ");  // the spell, the result, the cast's key wait

        EXPECT_NO_THROW(castSpell(h.game));

        EXPECT_EQ(h.ends(), 1);
        EXPECT_EQ(h.row(1), "Player " + std::to_string(c.winner) + " Wins");
        EXPECT_TRUE(h.nothingFollowsTheResult()) << h.row(4) << " / " << h.row(5);
        EXPECT_EQ(h.text(28, 32, 16), "Press any key...");
        EXPECT_EQ(h.keys.remaining(), 0u);
        EXPECT_EQ(h.random.draws, 3u);
        EXPECT_EQ(s.turnPlayer, c.winner);
        EXPECT_EQ(s.battleOver, 1);
        for (int who = 1; who <= 2; ++who) {
            EXPECT_EQ(h.game.fighter(who).hp, c.hpAfter) << who;
            EXPECT_EQ(h.game.effectsOf(who).slowStrength, 0) << who;
        }
        EXPECT_EQ(casters.reflectCharge, c.reflectCharge ? 4 : 0) << "the reflection never happened";
        EXPECT_EQ(h.game.effectsOf(c.caster == 1 ? 2 : 1).reflectCharge, 0) << "no mark on the other side";
    }
}

// A reflected Bolt fells its own caster: the turn stays with the winner the
// end of battle named, and the reflection leaves no mark behind.
TEST(SpellEndingTheBattle, AReflectedSpellThatDecidesTheBattleLeavesTheTurnWithTheWinner) {
    for (const Int players : {Int{1}, Int{2}}) {
        SCOPED_TRACE(players);
        DecidedGame h(players);
        h.ann().spells = "Bolt";
        h.ann().hp = 3;
        h.annFx().reflectCharge = 2;
        h.d20(15).roll(6, 1, 8).random.then(0.5);
        h.keys.press("B").press(" ").press(" ");
        EXPECT_NO_THROW(castSpell(h.game));
        EXPECT_EQ(h.ends(), 1);
        EXPECT_EQ(h.row(1), "Player 2 Wins");
        EXPECT_EQ(h.game.state.turnPlayer, 2);
        EXPECT_EQ(h.annFx().reflectCharge, 0);
        EXPECT_EQ(h.bobFx().reflectCharge, 0);
    }
}

TEST(SpellEndingTheBattle, TheRestoredHitPointsAreWhatASaveWrites) {
    DecidedGame h(1);
    h.ann().spells = "Bolt";
    h.ann().hp = 2;
    h.annFx().backlashRounds = 3;
    h.d20(15).roll(4, 1, 6).random.then(0.5);
    h.roll(7, 1, 8);  // the Bolt's damage, had it gone on
    h.keys.press("B").press(" ").press(" ");
    EXPECT_NO_THROW(castSpell(h.game));
    const std::vector<std::string> items = h.savedItems(1);
    ASSERT_EQ(items.size(), 14u);
    EXPECT_EQ(items[0], "Ann");
    EXPECT_EQ(items[kHpItem], " 30");
}

// A spell whose first change of hit points ends a two-player battle gives
// nothing to the unloaded fighters afterwards, so neither can be saved.
TEST(SpellEndingTheBattle, ALethalChangeIsTheLastThingTheSpellDoes) {
    struct Case {
        const char* what;
        const char* spell;
        const char* key;
        Int annHp, bobHp;
        std::vector<Draw> draws;  // after the cast roll
    } cases[] = {
        {"Drain kills Bob and does not heal Ann", "Drain", "D", 30, 3, {{3, 1, 20}, {6, 4, 9}}},
        {"Transmute kills Ann and gives her no spell points", "Transmute", "T", 3, 30, {{5, 2, 10}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DecidedGame h(2);
        h.ann().spells = c.spell;
        h.ann().hp = c.annHp;
        h.bob().hp = c.bobHp;
        h.d20(15);
        for (const auto& draw : c.draws) h.roll(draw.value, draw.low, draw.high);
        h.random.then(0.5);  // the experience
        h.keys.press(c.key).press(" ").press(" ");

        EXPECT_NO_THROW(castSpell(h.game));

        EXPECT_EQ(h.ends(), 1);
        for (int who = 1; who <= 2; ++who) {
            EXPECT_EQ(h.game.fighter(who).hp, 0) << who;
            EXPECT_EQ(h.game.fighter(who).sp, 0) << who;
            EXPECT_EQ(h.game.nameOf(who), "") << who;
            EXPECT_TRUE(h.savedItems(static_cast<Int>(who)).empty()) << "an unloaded fighter is not offered for saving";
        }
    }
}

// Ann's Wind and Bob's Shield change their values for Ann's turn; a battle
// left from the Options menu or decided as the turn starts must put them
// back as the end of a turn does, or the next battle takes them for the
// fighters' own and a save writes them.
TEST(TurnEndingTheBattle, ToHitAndToSaveGoBackToTheirBaseValues) {
    struct Case {
        const char* what;
        bool fallsAtTheTurnStart;
        int ends, actions;
    } cases[] = {
        {"End Game from the Options menu", false, 0, 1},
        {"Ann falls to Magic Flares as her turn starts", true, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DecidedGame h(1);
        h.ann().toHit = h.ann().baseToHit = 16;
        h.annFx().windRounds = 2;  // the fighters are apart
        h.bobFx().shieldRounds = 2;
        h.bobFx().shieldStrength = 3;
        if (c.fallsAtTheTurnStart) {
            h.ann().hp = 2;
            h.annFx().flaresRounds = 2;
            h.roll(4, 1, 6).random.then(0.5);  // the flares, the experience
            h.keys.press(" ");
        }

        EXPECT_NO_THROW(h.play());

        EXPECT_EQ(h.ends(), c.ends);
        EXPECT_EQ(h.actions(), c.actions);
        EXPECT_EQ(h.ann().toHit, 16);
        EXPECT_EQ(h.ann().toSave, 12);
        EXPECT_EQ(h.bob().toHit, 11);
        EXPECT_EQ(h.bob().toSave, 12);
        const std::vector<std::string> items = h.savedItems(1);
        ASSERT_EQ(items.size(), 14u);
        EXPECT_EQ(items[kToHitItem], " 16");
        EXPECT_EQ(items[kToHitItem + 1], " 12");
    }
}

// After two players both leave the battle at 0 hit points, the winner too:
// the end of the turn, which ends a battle for a combatant finishing its own
// turn at exactly 0, must not end this one a second time.
TEST(TurnEndingTheBattle, ABattleDecidedInTheActionEndsOnce) {
    struct Case {
        const char* what;
        Int falls;
        const char* result;
    } cases[] = {
        {"Ann fells Bob", 2, "Player 1 Wins"},
        {"Ann fells herself", 1, "Player 2 Wins"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DecidedGame h(2);
        h.steps.onAction = [&](Game& g) {
            Int blow = 40;
            changeHp(g, blow, c.falls);
            return false;
        };
        h.random.then(0.5);  // the experience
        h.keys.press(" ");

        EXPECT_NO_THROW(h.play());

        EXPECT_EQ(h.ends(), 1);
        EXPECT_EQ(h.row(1), c.result);
        EXPECT_EQ(h.game.state.battleOver, 0) << "cleared on the way back to the menu";
        EXPECT_EQ(h.ann().hp, 0);
        EXPECT_EQ(h.bob().hp, 0);
    }
}

// Ann falls to Magic Flares as her turn starts, and the computer has won.
// Whether the turn is lost to Stop is now asked of the winner, whose turn it
// is: a stopped winner loses it, and its end (one more upkeep) follows; the
// loser's Stop is not counted down and stays for the next battle.
TEST(TurnEndingTheBattle, TheStopCheckAfterTheStartOfTurnEffectsIsTheWinners) {
    struct Case {
        const char* what;
        Int stopped;
        Int annStopRounds, bobStopRounds, bobDiffuseRounds;
        const char* annLine;
        const char* bobLine;
    } cases[] = {
        {"Ann, stopped, loses", 1, 1, 0, 1, "Ann: STOPPED", "Bob: 3"},
        {"Bob, stopped, wins", 2, 0, 0, 0, "Ann: 6", "Bob: 3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DecidedGame h(1);
        h.ann().hp = 2;
        h.annFx().flaresRounds = 2;
        h.game.effectsOf(c.stopped).stopRounds = 1;
        h.game.effectsOf(c.stopped).stopStrength = 3;
        h.bobFx().diffuseRounds = 31;  // counts the winner's upkeeps
        h.roll(4, 1, 6).random.then(0.5);  // the flares, the experience
        h.keys.press(" ");

        EXPECT_NO_THROW(h.play());

        EXPECT_EQ(h.ends(), 1);
        EXPECT_EQ(h.actions(), 0);
        EXPECT_EQ(h.annFx().stopRounds, c.annStopRounds);
        EXPECT_EQ(h.bobFx().stopRounds, c.bobStopRounds);
        EXPECT_EQ(h.bobFx().diffuseRounds, c.bobDiffuseRounds);
        EXPECT_EQ(h.bob().toSave, 12) << "the Stop's raise lasted its turn only";

        // The next battle's first initiative.
        h.ann().init = h.bob().init = 10;
        h.random.thenEach({0.55, 0.25});
        rollInitiative(h.game);
        EXPECT_EQ(h.row(3), c.annLine);
        EXPECT_EQ(h.row(4), c.bobLine);
    }
}

}  // namespace
}  // namespace zem
