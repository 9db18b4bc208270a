// The spells a class gains at each level, and all it knows up to one.
#include "data/levels.h"

#include <algorithm>

namespace zem {

std::string spellsGainedAt(const GameState& state, Int classId, Int level) {
    if (classId < 1 || classId > kMaxClasses || level < 1 || level > kMaxSpellLevels) return {};
    return trimBlanks(state.classSpells[classId][level]);
}

// Each level's spells follow the text so far, trimmed, after a blank: so the
// levels before the last join with one blank between those that gain any,
// and the last level's spells come after a blank of their own (" Bolt" at
// level 1, "Bolt " for a level 2 that gains nothing).
std::string spellsUpToLevel(const GameState& state, Int classId, Int level) {
    const int last = std::min<int>(level, kMaxSpellLevels);
    if (last < 1) return {};
    std::string text;
    for (int l = 1; l < last; ++l) {
        const std::string gained = spellsGainedAt(state, classId, static_cast<Int>(l));
        if (gained.empty()) continue;
        if (!text.empty()) text += ' ';
        text += gained;
    }
    text += ' ';
    text += spellsGainedAt(state, classId, static_cast<Int>(last));
    return text;
}

int highestReachableLevel(long long firstExpNext) {
    constexpr long long kMostExperience = 32767;
    if (firstExpNext < 1) return kNoHighestLevel;
    int level = 1;
    for (long long threshold = firstExpNext; threshold < kMostExperience; ++level) {
        threshold = std::min(2 * threshold, kMostExperience);
    }
    return level;
}

long long experienceToLeave(long long firstExpNext, int level) {
    long long threshold = firstExpNext;
    for (int l = 1; l < level && threshold < (1LL << 40); ++l) threshold *= 2;
    return threshold;
}

}  // namespace zem
