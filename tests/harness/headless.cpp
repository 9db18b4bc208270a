// The headless game's stand-ins: the fake clock, the scripted keys and dice,
// the counting display.
#include "harness/headless.h"

#include <algorithm>

namespace zem::test {

void FakeClock::waitUntil(Micros deadline) {
    waits.emplace_back(now_, deadline);
    // A deadline already past leaves the time where it is, so the clock never runs backwards; the
    // wait is logged all the same.
    now_ = std::max(now_, deadline);
}

ScriptedKeys& ScriptedKeys::press(const std::string& key) {
    script_.push_back({When::AtPrompt, Micros{0}, key, std::nullopt});
    return *this;
}

ScriptedKeys& ScriptedKeys::pressEach(const std::string& keys) {
    for (char ch : keys) press(std::string(1, ch));
    return *this;
}

ScriptedKeys& ScriptedKeys::pressAfter(Micros gap, const std::string& key) {
    script_.push_back({When::AfterPrevious, gap, key, std::nullopt});
    return *this;
}

ScriptedKeys& ScriptedKeys::typeAhead(const std::string& key) {
    // The smallest time counts as arrived at any clock reading, so no deadline can come before
    // this key.
    script_.push_back({When::AlreadyWaiting, Micros{0}, key, Micros::min()});
    return *this;
}

// A key pressed "at the prompt" arrives the moment the game sits waiting for
// a key with no time limit; a timed key arrives at a fixed time after the one
// before it, whatever the game is doing then.
void ScriptedKeys::resolveArrival(Entry& entry, bool gameIsIdle) {
    if (entry.arrival) return;
    if (entry.when == When::AfterPrevious) {
        // Counted from the previous key's arrival, not from when the game read it: after a key at
        // 100 ms, a gap of 25 ms gives 125 ms even if the clock already shows 300.
        entry.arrival = lastArrival_ + entry.gap;
    } else if (entry.when == When::AtPrompt && gameIsIdle) {
        entry.arrival = clock_.now();
    }
}

std::optional<std::string> ScriptedKeys::readKey(std::optional<Micros> deadline) {
    if (script_.empty()) {
        // A wait with a deadline is only a pause and may outlast the script; a wait without one
        // could never end.
        if (!deadline) throw ScriptExhausted("the game waits for a key but the test's key script has run out");
        clock_.waitUntil(*deadline);
        return std::nullopt;
    }
    Entry& next = script_.front();
    resolveArrival(next, !deadline);
    // A key arriving exactly at the deadline is still delivered. A later one stays at the front
    // with its arrival fixed, for a later call.
    if (!next.arrival || (deadline && *next.arrival > *deadline)) {
        if (!deadline) throw ScriptExhausted("the next scripted key can never arrive: " + next.key);
        clock_.waitUntil(*deadline);
        return std::nullopt;
    }
    if (*next.arrival > clock_.now()) clock_.waitUntil(*next.arrival);
    // A key typed ahead counts as arriving now, since a gap added to the smallest time would put
    // the next timed key far in the past.
    lastArrival_ = std::max(lastArrival_, *next.arrival == Micros::min() ? clock_.now() : *next.arrival);
    std::string key = next.key;
    script_.pop_front();
    return key;
}

void ScriptedKeys::discardWaiting() {
    while (!script_.empty()) {
        Entry& next = script_.front();
        // Discarding is not waiting at a prompt, so a key meant for the prompt gets no arrival
        // here and stops the loop, keeping itself and all behind it.
        resolveArrival(next, false);
        if (!next.arrival || *next.arrival > clock_.now()) break;
        discarded.push_back(next.key);
        if (*next.arrival != Micros::min()) lastArrival_ = std::max(lastArrival_, *next.arrival);
        script_.pop_front();
    }
}

ScriptedRandom& ScriptedRandom::then(double fraction) {
    fractions_.push_back(fraction);
    return *this;
}

ScriptedRandom& ScriptedRandom::thenEach(std::initializer_list<double> fractions) {
    for (double f : fractions) then(f);
    return *this;
}

double ScriptedRandom::fraction() {
    if (fractions_.empty()) throw ScriptExhausted("the game draws a random number the test did not script");
    ++draws;
    const double f = fractions_.front();
    fractions_.pop_front();
    return f;
}

void CountingDisplay::present(const Screen& screen) {
    ++presents;
    palettesShown.push_back(screen.palette15());
}

HeadlessGame::HeadlessGame() : game(Services{display, keys, clock, random}) {}

std::string HeadlessGame::row(int r) const {
    std::string text = game.screen.rowText(r);
    // On a blank row the search gives npos, and adding 1 wraps to 0, so the whole text is erased.
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

std::string HeadlessGame::text(int r, int column, int length) const {
    // Columns count from 1: column 1 is offset 0.
    return game.screen.rowText(r).substr(static_cast<std::size_t>(column - 1), static_cast<std::size_t>(length));
}

int HeadlessGame::colourAt(int r, int column) const { return game.screen.cell(r, column).colour; }

void QuietSteps::mainMenu(Game&) { throw ProgramExit{0}; }

}  // namespace zem::test
