#include "console/statistics.h"

#include <string>

#include "console/prompt.h"
#include "console/status.h"
#include "core/game.h"

namespace zem {

namespace {

// A label followed by the value in the number format: "HP: 25 ".
void valueLine(Game& game, const char* label, Int value) {
    game.screen.print(label);
    printNumber(game, value);
    game.screen.newLine();
}

std::string classNameOf(const GameState& state, Int classId) {
    // A combatant without a class of the table (none loaded yet) shows none.
    if (classId < 1 || classId > kMaxClasses) return {};
    return state.classes[static_cast<std::size_t>(classId)].className.trimmed();
}

void showCharacter(Game& game, int who) {
    clearMessages(game);
    printLine(game, game.nameOf(who));
    game.screen.newLine();
    const Combatant& c = game.fighter(who);
    valueLine(game, "HP:", c.hp);
    valueLine(game, "SP:", c.sp);
    valueLine(game, "ToHit:", c.toHit);
    valueLine(game, "ToSave:", c.toSave);
    valueLine(game, "ToCast:", c.toCast);
    valueLine(game, "Init:", c.init);
    // The computer's experience is its own business.
    if (!(who == 2 && game.state.playerCount == 1)) {
        game.screen.print("Exp:");
        printNumber(game, c.exp);
        game.screen.print("/");
        printNumber(game, c.expNext);
        game.screen.newLine();
    }
    valueLine(game, "Level:", c.level);
    printLine(game, "Class: " + classNameOf(game.state, c.classId));
    prompt(game, "not=!pauz!");
}

}  // namespace

void showStatistics(Game& game) {
    showCharacter(game, 1);
    showCharacter(game, 2);
}

}  // namespace zem
