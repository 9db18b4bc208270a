// The spells a class gains at each level, and all it knows up to one.
#include "data/levels.h"

#include <algorithm>

namespace zem {

std::string spellsGainedAt(const GameState& state, Int classId, Int level) {
    if (classId < 1 || classId > kMaxClasses || level < 1 || level > kMaxSpellLevels) return {};
    return trimBlanks(state.classSpells[classId][level]);
}

std::string spellsUpToLevel(const GameState& state, Int classId, Int level) {
    std::string text;
    const int last = std::min<int>(level, kMaxSpellLevels);
    for (int l = 1; l <= last; ++l) text = trimBlanks(text) + " " + spellsGainedAt(state, classId, static_cast<Int>(l));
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
