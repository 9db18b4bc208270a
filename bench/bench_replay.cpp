// The memory a replay takes: the game replays a recording of the largest
// size it reads (some 500,000 keys pressed at the main menu, which waits on
// through each) and one of two keys, each through the measuring launcher,
// and reports the peak memory of both. The recording is kept as its text and
// its keys are read as they are played, so the long one should cost little
// more than its file.
//
// Run: build/bench/zem_bench --benchmark_filter=Replay
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include "app/folders.h"
#include "app/recording.h"
#include "app/replay.h"
#include "pty.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// A recording of the title's key, `menuKeys` keys the main menu does not
// take, and the key that leaves, written into the folder.
fs::path writeRecording(const fs::path& folder, std::size_t menuKeys, const std::string& name) {
    zem::Recording recording;
    recording.seed = 1;
    zem::GameFolders folders;
    folders.data = folder;
    recording.dataChecksum = zem::dataFileChecksum(folders);
    recording.fadeTitle = false;
    zem::addKey(recording, {0us, false, "x"});
    for (std::size_t i = 0; i < menuKeys; ++i) zem::addKey(recording, {1us, false, "z"});
    zem::addKey(recording, {0us, false, "0"});
    const fs::path path = folder / name;
    std::ofstream(path, std::ios::binary) << zem::recordingText(recording);
    return path;
}

// The peak memory, in kB, of the game replaying the recording headless.
long peakKbOfReplay(const fs::path& folder, const fs::path& recording) {
    int report[2];
    if (::pipe(report) != 0) throw std::runtime_error("cannot make a pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, report[1], 3);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    const std::string dir = folder.string();
    const std::string file = recording.string();
    const char* argv[] = {ZEM_MEASURED_RUN, "3", ZEM_PROGRAM, "--replay", file.c_str(), "--dir", dir.c_str(), nullptr};
    pid_t launcher = 0;
    const int spawned =
        ::posix_spawn(&launcher, ZEM_MEASURED_RUN, &actions, nullptr, const_cast<char* const*>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(report[1]);
    if (spawned != 0) throw std::runtime_error("cannot start the launcher");
    std::FILE* lines = ::fdopen(report[0], "r");
    long long startedNs = 0;
    int program = 0;
    long peakKb = 0;
    long long cpuUs = 0;
    int status = 0;
    const bool read = std::fscanf(lines, " started_ns %lld pid %d", &startedNs, &program) == 2 &&
                      std::fscanf(lines, " maxrss_kb %ld cpu_us %lld status %d", &peakKb, &cpuUs, &status) == 3;
    std::fclose(lines);
    ::waitpid(launcher, nullptr, 0);
    if (!read || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        throw std::runtime_error("the replay of " + file + " did not play to its end");
    }
    return peakKb;
}

void ReplayPeakMemoryOfTheLongestRecording(benchmark::State& state) {
    zem::bench::TempFolder folder;
    fs::copy_file(fs::path(ZEM_SHIPPED_DIR) / "plyr.dat", folder.path / "plyr.dat");
    // Each pressed key takes one line of "key 1 z\n".
    const std::size_t longest = (zem::kLargestRecording - 4096) / std::string("key 1 z\n").size();
    const fs::path shortOne = writeRecording(folder.path, 0, "short.rec");
    const fs::path longOne = writeRecording(folder.path, longest, "long.rec");
    long shortKb = 0;
    long longKb = 0;
    try {
        for (auto _ : state) {
            shortKb = peakKbOfReplay(folder.path, shortOne);
            longKb = peakKbOfReplay(folder.path, longOne);
        }
    } catch (const std::exception& error) {
        state.SkipWithError(error.what());
        return;
    }
    state.counters["keys"] = static_cast<double>(longest + 2);
    state.counters["recording_kb"] = static_cast<double>(fs::file_size(longOne)) / 1024.0;
    state.counters["peak_kb_long"] = static_cast<double>(longKb);
    state.counters["peak_kb_short"] = static_cast<double>(shortKb);
    state.counters["extra_bytes_per_key"] =
        static_cast<double>(longKb - shortKb) * 1024.0 / static_cast<double>(longest + 2);
}
BENCHMARK(ReplayPeakMemoryOfTheLongestRecording)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
