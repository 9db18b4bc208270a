// How late the real clock wakes from a pause, and what splitting the longest
// prompt script costs. Run: build/bench/zem_bench
#include <benchmark/benchmark.h>

#include <algorithm>

#include "console/prompt.h"
#include "console/status.h"
#include "console/system.h"
#include "core/records/game.h"

namespace {

// One tick of the title fade; the counters report the wake-up lateness.
void PauseLateness(benchmark::State& state) {
    zem::SteadyClock clock;
    long long worst = 0;
    long long total = 0;
    long long waits = 0;
    for (auto _ : state) {
        const zem::Micros deadline = clock.now() + zem::Micros{54'945};
        clock.waitUntil(deadline);
        const long long late = (clock.now() - deadline).count();
        worst = std::max(worst, late);
        total += late;
        ++waits;
    }
    state.counters["late_us_mean"] = static_cast<double>(total) / static_cast<double>(std::max(waits, 1LL));
    state.counters["late_us_worst"] = static_cast<double>(worst);
}
BENCHMARK(PauseLateness)->Iterations(60)->UseRealTime();

// Splitting the longest script the game builds: the full spell menu's keys.
void SplitSpellMenuScript(benchmark::State& state) {
    struct NoDisplay : zem::Display {
        void present(const zem::Screen&) override {}
    } display;
    struct NoKeys : zem::KeySource {
        std::optional<std::string> readKey(std::optional<zem::Micros>) override { return std::nullopt; }
        void discardWaiting() override {}
    } keys;
    zem::SteadyClock clock;
    zem::SeededRandom random(1);
    zem::Game game(zem::Services{display, keys, clock, random});
    for (auto _ : state) {
        zem::split(game, "LNPZ!~R~C~D~L~B~S~a~i~P~e~O~h~T~v~St~f~M~u~n~W~Sa~Fi~De~k~x~E");
        benchmark::DoNotOptimize(game.state.tokenCount);
    }
}
BENCHMARK(SplitSpellMenuScript);

}  // namespace

BENCHMARK_MAIN();
