#include "console/statistics.h"

#include <cstdint>
#include <cstring>
#include <string_view>

#include "console/line_writer.h"
#include "console/prompt.h"
#include "console/messages.h"
#include "core/game.h"

namespace zem {

namespace {

// A label followed by the value in the number format: "HP: 25 ".
[[gnu::always_inline]] inline void valueLine(Game& game, std::string_view label, Int value) {
    LineWriter(game.screen).add(label).addNumber(value).printLine();
}

// Where the blanks at the end of a padded field begin, looked for eight
// characters at a time: a class name is mostly padding.
std::size_t lengthWithoutPadding(std::string_view field) {
    constexpr std::uint64_t kBlanks = 0x2020202020202020u;
    std::size_t end = field.size();
    while (end >= 8) {
        std::uint64_t word;
        std::memcpy(&word, field.data() + end - 8, 8);
        if (word != kBlanks) break;
        end -= 8;
    }
    while (end > 0 && field[end - 1] == ' ') --end;
    return end;
}

// The class name as the field shows it, without its padding.
std::string_view classNameOf(const GameState& state, Int classId) {
    // A combatant without a class of the table (none loaded yet) shows none.
    if (classId < 1 || classId > kMaxClasses) return {};
    std::string_view name = state.classes[static_cast<std::size_t>(classId)].className.full();
    name = name.substr(0, lengthWithoutPadding(name));
    const std::size_t first = name.find_first_not_of(' ');
    return first == std::string_view::npos ? std::string_view{} : name.substr(first);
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
        LineWriter(screen).add("Exp:").addNumber(c.exp).add("/").addNumber(c.expNext).printLine();
    }
    valueLine(game, "Level:", c.level);
    LineWriter(screen).add("Class: ").add(classNameOf(game.state, c.classId)).printLine();
    pressAnyKey(game);
}

}  // namespace

void showStatistics(Game& game) {
    showCharacter(game, 1);
    showCharacter(game, 2);
}

}  // namespace zem
