// The statistics view: one screen for each combatant, its values and class.
#include "console/statistics.h"

#include <string_view>

#include "console/messages.h"
#include "console/prompt.h"
#include "console/status.h"
#include "core/records/game.h"

namespace zem {

namespace {

// A label followed by the value in the number format: "HP: 25 ".
void valueLine(Game& game, std::string_view label, long long value) {
    game.screen.print(label);
    printNumber(game, value);
    game.screen.newLine();
}

// The class name as the field shows it, without its padding.
std::string_view classNameOf(const GameState& state, Int classId) {
    // A combatant without a class of the table (none loaded yet) shows none.
    if (classId < 1 || classId > kMaxClasses) return {};
    const std::string_view name = state.classes[static_cast<std::size_t>(classId)].className.full();
    const std::size_t first = name.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    return name.substr(first, name.find_last_not_of(' ') - first + 1);
}

void showCharacter(Game& game, int who) {
    clearMessages(game);
    Screen& screen = game.screen;
    screen.print(game.nameOf(who));
    screen.newLine();
    screen.newLine();
    const Combatant& c = game.fighter(who);
    valueLine(game, "HP:", c.hp);
    valueLine(game, "SP:", c.sp);
    valueLine(game, "ToHit:", c.toHit);
    valueLine(game, "ToSave:", c.toSave);
    valueLine(game, "ToCast:", c.toCast);
    valueLine(game, "Init:", c.init);
    // The computer's experience is its own business.
    if (!(who == 2 && game.state.playerCount == 1)) {
        screen.print("Exp:");
        printNumber(game, c.exp);
        screen.print("/");
        printNumber(game, c.expNext);
        screen.newLine();
    }
    valueLine(game, "Level:", c.level);
    screen.print("Class: ");
    printLine(game, classNameOf(game.state, c.classId));
    pressAnyKey(game);
}

}  // namespace

void showStatistics(Game& game) {
    showCharacter(game, 1);
    showCharacter(game, 2);
}

}  // namespace zem
