#pragma once
// A headless game for tests: the screen model, a fake clock that jumps ahead
// whenever the game waits, a scripted key source and a scripted random
// generator. A test runs the game (or one operation) and then reads the
// screen and the state.

#include <deque>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "console/platform.h"
#include "console/screen.h"
#include "core/flow.h"
#include "core/records/game.h"

namespace zem::test {

using namespace std::chrono_literals;

class FakeClock : public Clock {
public:
    Micros now() override { return now_; }
    void waitUntil(Micros deadline) override;
    // Every wait the game made, in order, as (from, until).
    std::vector<std::pair<Micros, Micros>> waits;

private:
    Micros now_{0};
};

// Time that jumps to every deadline at once and keeps no log: for
// benchmarks, which must not allocate while a battle runs.
struct JumpingClock : Clock {
    Micros now() override { return now_; }
    void waitUntil(Micros deadline) override {
        if (deadline > now_) now_ = deadline;
    }
    Micros now_{0};
};

// A display that shows nothing.
struct NoDisplay : Display {
    void present(const Screen&) override {}
};

// Thrown when the game waits for a key the script does not hold: the test
// fails with a message instead of waiting for ever.
class ScriptExhausted : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class ScriptedKeys : public KeySource {
public:
    explicit ScriptedKeys(FakeClock& clock) : clock_(clock) {}

    // A key the player presses once the game sits waiting for a key (not
    // while it pauses or watches a short time window).
    ScriptedKeys& press(const std::string& key);
    // Several one-character keys, pressed one after another.
    ScriptedKeys& pressEach(const std::string& keys);
    // A key pressed a given time after the previous key (or after the start).
    ScriptedKeys& pressAfter(Micros gap, const std::string& key);
    // A key already waiting when the game next looks.
    ScriptedKeys& typeAhead(const std::string& key);

    std::optional<std::string> readKey(std::optional<Micros> deadline) override;
    void discardWaiting() override;

    std::size_t remaining() const { return script_.size(); }
    std::vector<std::string> discarded;  // keys thrown away by discardWaiting

private:
    enum class When { AtPrompt, AfterPrevious, AlreadyWaiting };
    struct Entry {
        When when;
        Micros gap;
        std::string key;
        std::optional<Micros> arrival;
    };
    void resolveArrival(Entry& entry, bool gameIsIdle);

    FakeClock& clock_;
    std::deque<Entry> script_;
    Micros lastArrival_{0};
};

// Fractions given by the test, one per draw; running out fails the test.
class ScriptedRandom : public RandomSource {
public:
    ScriptedRandom& then(double fraction);
    ScriptedRandom& thenEach(std::initializer_list<double> fractions);
    double fraction() override;
    std::size_t draws = 0;

private:
    std::deque<double> fractions_;
};

class CountingDisplay : public Display {
public:
    void present(const Screen& screen) override;
    int presents = 0;
    std::vector<Rgb> palettesShown;  // palette 15 at every present
};

struct HeadlessGame {
    HeadlessGame();

    FakeClock clock;
    ScriptedKeys keys{clock};
    ScriptedRandom random;
    CountingDisplay display;
    Game game;

    std::string row(int r) const;          // the row's text, trailing blanks removed
    std::string text(int r, int column, int length) const;
    int colourAt(int r, int column) const;
};

// A game on a random source of the test's own, with a fake clock, scripted
// keys and no display.
struct GameOn {
    explicit GameOn(RandomSource& random) : game(Services{display, keys, clock, random}) {}
    FakeClock clock;
    ScriptedKeys keys{clock};
    NoDisplay display;
    Game game;
};

// Program steps that do nothing at all (the main menu leaves the program),
// for tests that watch the loop or stand in for some of its steps.
struct QuietSteps : ProgramSteps {
    void loadGameData(Game&) override {}
    void showTitle(Game&) override {}
    void mainMenu(Game&) override;
    void showStatistics(Game&) override {}
    void rollInitiative(Game&) override {}
    void applyEffects(Game&) override {}
    void effectUpkeep(Game&) override {}
    bool actionMenu(Game&) override { return true; }
    void endBattle(Game&) override {}
};

}  // namespace zem::test
