// Character creation (name, class, weapons, starting rolls) and the
// computer opponent grown level by level.
#include "data/character.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "console/messages.h"
#include "console/prompt.h"
#include "console/status.h"
#include "core/records/game.h"
#include "core/records/numtext.h"
#include "data/levels.h"

namespace zem {

namespace {

// One list of a creation screen as it is shown: every entry's one-letter key
// (empty when it has none that can be typed) and the keys the prompt accepts.
struct ShownList {
    std::vector<std::string> keys;  // entry i at keys[i - 1]
    std::string usedKeys;           // "~F~M~T"
};

std::string upper(std::string text) {
    for (char& ch : text) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    return text;
}

// Class ids and item counts as far as the tables reach.
int classesInTable(const GameState& s) { return std::clamp<int>(s.classCount, 0, kMaxClasses); }
int itemsOf(const GameState& s, Int classId) {
    if (classId < 1 || classId > kMaxClasses) return 0;
    return std::clamp<int>(s.itemCount[classId], 0, kMaxItems);
}

// The heading on row 1, two empty rows, then "(" on row 4.
void startChoiceScreen(Game& game, int slot, const std::string& heading) {
    clearMessages(game);
    game.screen.print(game.nameOf(slot) + heading);
    for (int i = 0; i < 3; ++i) game.screen.newLine();
    game.screen.print("(");
}

// Prints one entry followed by ", " with its hot key in white.
void showEntry(Game& game, ShownList& list, const std::string& name) {
    const std::string hotList = hotKeyFor(list.usedKeys, name);
    // A pair of letters cannot be typed at these prompts: such an entry is
    // shown but cannot be chosen.
    const bool single = !hotList.empty() && hotList.find('~') == std::string::npos;
    list.keys.push_back(single ? name.substr(std::stoul(hotList) - 1, 1) : std::string{});
    menuLine(game, name + ", ;", hotList);
}

// The trailing ", " of the last entry becomes ") ".
void closeList(Game& game) {
    game.screen.locate(game.screen.row(), game.screen.column() - 2);
    game.screen.print(")");
    game.screen.newLine();
}

// Asks the question on row 3 and gives the position (from 1) of the chosen
// entry in the list; 0 when the list offers nothing that can be typed.
int askChoice(Game& game, const ShownList& list, const std::string& question) {
    std::string options;
    for (const std::string& key : list.keys) {
        if (!key.empty()) options += "~" + key;
    }
    if (options.empty()) return 0;
    game.screen.locate(3, 1);
    const std::string answer = menuPrompt(game, question, "", "prnt!pauz!" + options.substr(1));
    for (std::size_t i = 0; i < list.keys.size(); ++i) {
        if (!list.keys[i].empty() && upper(list.keys[i]) == upper(answer)) return static_cast<int>(i) + 1;
    }
    return 0;
}

void askName(Game& game, int slot) {
    clearMessages(game);
    game.screen.print("Player" + numberText(slot));
    game.screen.newLine();
    game.screen.newLine();
    game.screen.print("Name? ");
    game.nameOf(slot) = prompt(game, "line!");
}

Int chooseClass(Game& game, int slot) {
    const GameState& s = game.state;
    startChoiceScreen(game, slot, " - Class");
    ShownList list;
    for (int c = 1; c <= classesInTable(s); ++c) showEntry(game, list, s.classes[c].className.trimmed());
    closeList(game);
    return static_cast<Int>(askChoice(game, list, "Class? ;"));
}

// The entries before the class's first missile entry, whatever their kind.
void chooseMeleeWeapon(Game& game, int slot, Combatant& c, int& firstMissileIndex) {
    const GameState& s = game.state;
    startChoiceScreen(game, slot, " - Melee Weapon");
    ShownList list;
    const int count = itemsOf(s, c.classId);
    firstMissileIndex = 1;
    while (firstMissileIndex <= count && s.classItems[c.classId][firstMissileIndex].itemKind != 2) {
        showEntry(game, list, s.classItems[c.classId][firstMissileIndex].itemName.trimmed());
        ++firstMissileIndex;
    }
    closeList(game);
    c.meleeWeapon = static_cast<Int>(askChoice(game, list, "Weapon? ;"));
}

void chooseMissileWeapon(Game& game, int slot, Combatant& c, int firstMissileIndex) {
    const GameState& s = game.state;
    startChoiceScreen(game, slot, " - Missile Weapon");
    ShownList list;
    const int count = itemsOf(s, c.classId);
    for (int i = firstMissileIndex; i <= count; ++i) {
        showEntry(game, list, s.classItems[c.classId][i].itemName.trimmed());
    }
    closeList(game);
    const int chosen = askChoice(game, list, "Weapon? ;");
    c.missileWeapon = static_cast<Int>(chosen == 0 ? 0 : chosen + firstMissileIndex - 1);
}

const ClassRecord& classOf(const GameState& s, Int classId) {
    return s.classes[classId >= 0 && classId <= kMaxClasses ? classId : 0];
}

// The five starting rolls, in the game's order.
void rollStartingValues(Game& game, Combatant& c) {
    const ClassRecord& k = classOf(game.state, c.classId);
    c.hp = rollBetween(game, k.hpLow, k.hpHigh);
    c.sp = rollBetween(game, k.spLow, k.spHigh);
    c.toHit = rollBetween(game, k.toHitLow, k.toHitHigh);
    c.toSave = rollBetween(game, k.toSaveLow, k.toSaveHigh);
    c.toCast = rollBetween(game, k.toCastLow, k.toCastHigh);
    c.init = k.classInit;
    c.expNext = k.firstExpNext;
}

// A random position of the class's list holding an entry of exactly this
// kind; 0 without drawing when the list has none, so the draw always ends.
Int drawItemOfKind(Game& game, Int classId, Int kind) {
    const GameState& s = game.state;
    const int count = itemsOf(s, classId);
    bool present = false;
    for (int i = 1; i <= count && !present; ++i) present = s.classItems[classId][i].itemKind == kind;
    if (!present) return 0;
    for (;;) {
        const long long position = randomBelow(game, count) + 1;
        if (position >= 1 && position <= count && s.classItems[classId][position].itemKind == kind) {
            return static_cast<Int>(position);
        }
    }
}

}  // namespace

void createCharacter(Game& game, int slot) {
    // The whole dialogue is the questions of the player it makes.
    game.state.askedPlayer = static_cast<Int>(slot);
    askName(game, slot);
    Combatant& c = game.fighter(slot);
    c.classId = chooseClass(game, slot);
    int firstMissileIndex = 1;
    chooseMeleeWeapon(game, slot, c, firstMissileIndex);
    chooseMissileWeapon(game, slot, c, firstMissileIndex);
    rollStartingValues(game, c);
    c.level = 1;
    // A new character starts without experience, whoever held the slot before.
    c.exp = 0;
    c.spells = spellsUpToLevel(game.state, c.classId, c.level);
    game.state.askedPlayer = 0;
}

void buildComputerOpponent(Game& game) {
    drawComputerOpponent(game);
    learnOpponentSpells(game);
}

void drawComputerOpponent(Game& game) {
    drawOpponentUpToLevel(game);
    growOpponent(game);
}

void drawOpponentUpToLevel(Game& game) {
    Combatant& c = game.fighter(2);
    c.hp = 0;
    c.sp = 0;
    game.nameOf(2) = "Computer";
    c.classId = static_cast<Int>(randomBelow(game, classesInTable(game.state)) + 1);
    c.meleeWeapon = drawItemOfKind(game, c.classId, 1);
    c.missileWeapon = drawItemOfKind(game, c.classId, 2);
    rollStartingValues(game, c);
    c.level = toInt(game.fighter(1).level + 1LL - randomBelow(game, 3));
}

// Every level brings hit points and spell points; spells stop with the
// class table.
void growOpponent(Game& game) {
    Combatant& c = game.fighter(2);
    const ClassRecord& k = classOf(game.state, c.classId);
    for (int l = 1; l <= c.level; ++l) {
        c.hp = toInt(c.hp + randomBelow(game, k.hpPerLevel) + 1);
        c.sp = toInt(c.sp + randomBelow(game, k.spPerLevel));
    }
}

void passOpponentGrowth(Game& game) {
    const Int level = game.fighter(2).level;
    if (level > 0) game.random.pass(2ULL * static_cast<unsigned long long>(level));
}

void learnOpponentSpells(Game& game) {
    Combatant& c = game.fighter(2);
    c.spells = spellsUpToLevel(game.state, c.classId, c.level);
}

}  // namespace zem
