// The end of a battle: the winner, experience and levels, who stays loaded,
// the winner's upkeep and the fighters restored.
#include "combat/end_battle.h"

#include "console/messages.h"
#include "console/status.h"
#include "core/records/game.h"
#include "core/records/numtext.h"
#include "data/levels.h"
#include "magic/effects.h"

namespace zem {

namespace {

constexpr int kUpkeepsAfterBattle = 30;

// "Player 1 Wins": the acting combatant takes a double knock-out.
Int decideWinner(Game& game) {
    GameState& s = game.state;
    if (game.fighter(1).hp <= 0 && game.fighter(2).hp <= 0) game.fighter(s.turnPlayer).hp = 1;
    s.turnPlayer = game.fighter(1).hp <= 0 ? 2 : 1;
    return s.turnPlayer;
}

// The dice are rolled in every kind of game, so a game's later rolls do not
// depend on whether experience counts in it.
Int battleExperience(Game& game, const Combatant& winner, const Combatant& loser) {
    const long long spread = 25LL * loser.level;
    long long xp = randomBelow(game, spread) + 30LL * winner.level + 1;
    if (winner.level > 7) xp *= 2;
    return toInt(xp);
}

void printValueLine(Game& game, std::string_view label, long long value) {
    game.screen.print(label);
    printNumber(game, value);
    game.screen.newLine();
}

}  // namespace

// The threshold cannot rise once it stands at the largest value, or when it
// was never above 0.
bool levelUp(Game& game, Combatant& c) {
    const Int before = c.expNext;
    c.expNext = toInt(2LL * c.expNext);
    // A class outside the table (index 0 is never used) gives nothing by level.
    const bool known = c.classId >= 1 && c.classId <= kMaxClasses;
    const ClassRecord& cls = game.state.classes[known ? static_cast<std::size_t>(c.classId) : 0];
    const Int hpGain = toInt(randomBelow(game, cls.hpPerLevel) + 1);
    const Int spGain = toInt(randomBelow(game, cls.spPerLevel));
    c.maxHp = toInt(static_cast<long long>(c.maxHp) + hpGain);
    c.maxSp = toInt(static_cast<long long>(c.maxSp) + spGain);
    c.level = toInt(c.level + 1LL);
    game.screen.newLine();
    game.screen.print("Level up!");
    game.screen.newLine();
    if (c.maxSp > 0) {
        game.screen.print("Spells gained: ");
        game.screen.print(spellsGainedAt(game.state, c.classId, c.level));
        game.screen.newLine();
        c.spells = spellsUpToLevel(game.state, c.classId, c.level);
    }
    printValueLine(game, "Hp up", hpGain);
    printValueLine(game, "Sp up", spGain);
    return c.expNext > before;
}

namespace {

void settleExperience(Game& game, Int winner) {
    GameState& s = game.state;
    Combatant& player = game.fighter(1);
    Int xp = battleExperience(game, game.fighter(winner), game.fighter(winner == 1 ? 2 : 1));
    if (s.playerCount != 1) {
        game.screen.print("2P game - no Exp earned");
        game.screen.newLine();
        return;
    }
    if (winner == 2) {
        xp = toInt(halfToEven(xp));
        game.events().experienceChanged(1, toInt(-static_cast<long long>(xp)));
        printValueLine(game, "Exp lost:", xp);
        player.exp = toInt(static_cast<long long>(player.exp) - xp);
        if (player.exp < 0) player.exp = 0;
        return;
    }
    game.events().experienceChanged(1, xp);
    printValueLine(game, "Exp earned:", xp);
    player.exp = toInt(static_cast<long long>(player.exp) + xp);
    // Equal experience is not yet enough for the next level.
    while (player.exp > player.expNext) {
        const bool rose = levelUp(game, player);
        game.events().levelGained(1, player.level);
        if (!rose) break;
    }
}

// After a battle between two players both leave; a player who beat the
// computer stays for the next battle.
void settleLoadedPlayers(Game& game) {
    GameState& s = game.state;
    if (s.playerCount == 1) {
        if (game.fighter(1).hp > 0) s.loadedCount = 1;
        return;
    }
    s.loadedCount = 0;
    for (int who = 1; who <= 2; ++who) {
        game.nameOf(who).clear();
        game.fighter(who).hp = 0;
        game.fighter(who).sp = 0;
    }
}

// The result stays on screen until the player presses a key; one typed
// before it was shown does not count.
void waitForKey(Game& game) {
    game.keys.discardWaiting();
    game.display.present(game.screen);
    while (!game.keys.readKey(std::nullopt)) {}
}

}  // namespace

void endBattle(Game& game, BattleEnding how) {
    GameState& s = game.state;
    const Int hp1 = game.fighter(1).hp;
    const Int hp2 = game.fighter(2).hp;
    const Int winner = decideWinner(game);
    game.events().battleEnded({winner, how, hp1, hp2});
    const Int loser = winner == 1 ? 2 : 1;

    clearMessages(game);
    printPlayerLine(game, winner, "Wins");
    game.screen.newLine();

    settleExperience(game, winner);
    s.battleOver = 1;
    settleLoadedPlayers(game);
    for (int i = 0; i < kUpkeepsAfterBattle; ++i) effectUpkeep(game);
    if (s.playerCount == 1) {
        restorePoints(game.fighter(winner));
        restorePoints(game.fighter(loser));
    }
    waitForKey(game);
}

}  // namespace zem
