// The initiative roll that opens every round, and who acts first.
#include "core/initiative.h"

#include "console/messages.h"
#include "console/status.h"
#include "core/records/game.h"

namespace zem {

namespace {

constexpr int kFirstRollRow = 3;

// A roll from 1 to init: the whole part of a fraction times init, plus 1.
// An init of 0 always gives 1; one below 0 gives init + 1 to 0 (and 1 only
// when the fraction is exactly 0).
long long initiativeRoll(Game& game, Int init) { return randomBelow(game, init) + 1; }

// Whether another roll of this init can come out other than `roll`. With an
// init of 0 or 1 every roll is 1, with an init of -1 every roll is 0 (but
// for a fraction of exactly 0): re-rolling those to get away from that one
// value would never end.
bool canRollOtherThan(Int init, long long roll) {
    if (init == 0 || init == 1) return roll != 1;
    if (init == -1) return roll != 0;
    return true;
}

bool isStopped(Game& game, int who) { return game.effectsOf(who).stopRounds > 0; }

// "Name: 5 " or "Name: STOPPED": the line is shown twice a round, the same
// both times.
void printRollLine(Game& game, int who, bool stopped, long long roll) {
    game.screen.print(game.nameOf(who));
    if (stopped) {
        game.screen.print(": STOPPED");
    } else {
        game.screen.print(":");
        printNumber(game, roll);
    }
    game.screen.newLine();
}

}  // namespace

// The rolls are re-rolled until they differ, combatant 1 first (against
// combatant 2's roll, still 0) and then combatant 2 (against combatant 1's).
// Where re-rolling cannot change a roll the tie is broken so that the round
// always starts:
// - combatant 1, whose init of -1 gives only 0, keeps its 0: combatant 2 has
//   not rolled yet, so no real roll is tied;
// - combatant 2, whose every roll equals combatant 1's, keeps its roll and
//   combatant 1 rolls again until it differs, so the combatant with the wider
//   range of rolls keeps the chances its dice give it;
// - when neither can roll anything else (both always roll the same value),
//   one fair draw decides, and both lines show that same roll.
// Every draw the plain rule makes is made the same way wherever it ends.
void rollInitiative(Game& game) {
    clearMessages(game);
    game.screen.print("INITs");
    game.screen.newLine();
    game.screen.newLine();

    // Wide, so that lowering a stopped combatant's roll never saturates into a tie.
    long long roll[3] = {0, 0, 0};
    const Int init1 = game.fighter(1).init;
    const Int init2 = game.fighter(2).init;
    do {
        roll[1] = initiativeRoll(game, init1);
    } while (roll[1] == roll[2] && canRollOtherThan(init1, roll[2]));
    do {
        roll[2] = initiativeRoll(game, init2);
    } while (roll[2] == roll[1] && canRollOtherThan(init2, roll[1]));
    while (roll[1] == roll[2] && canRollOtherThan(init1, roll[2])) roll[1] = initiativeRoll(game, init1);

    // A stopped combatant's roll counts as one below the other's; its line
    // shows the word, not the roll.
    const bool stopped1 = isStopped(game, 1);
    printRollLine(game, 1, stopped1, roll[1]);
    if (stopped1) roll[1] = roll[2] - 1;
    const bool stopped2 = isStopped(game, 2);
    printRollLine(game, 2, stopped2, roll[2]);
    if (stopped2) roll[2] = roll[1] - 1;
    pause(game, 1);

    Int first = roll[1] > roll[2] ? 1 : 2;
    if (roll[1] == roll[2]) first = randomBelow(game, 2) == 0 ? 1 : 2;
    game.state.turnPlayer = first;

    // Both lines again, the winner's in white.
    game.screen.locate(kFirstRollRow, 1);
    for (int who = 1; who <= 2; ++who) {
        game.screen.setColour(who == first ? Screen::kWhite : Screen::kLightGrey);
        printRollLine(game, who, who == 1 ? stopped1 : stopped2, roll[who]);
    }
    pause(game, 2);
    game.screen.setColour(Screen::kLightGrey);
}

}  // namespace zem
