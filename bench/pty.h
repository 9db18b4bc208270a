#pragma once
// A pseudo-terminal of 80 x 30 for the terminal benchmarks: a thread reads
// away everything written to it, counts the bytes and notes when a text
// being watched for arrives. The game's terminal runs on its slave side in
// this process, or a program started there does.

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "helpers/screen_record.h"

namespace zem::bench {

using Steady = std::chrono::steady_clock;

// A folder of the benchmark's own under /tmp, gone with it; its path is
// short, as a socket's must be.
struct TempFolder {
    TempFolder() {
        char name[] = "/tmp/zem-bench-XXXXXX";
        if (::mkdtemp(name) == nullptr) throw std::runtime_error("cannot make a temporary folder");
        path = name;
    }
    ~TempFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    std::filesystem::path path;
};

// The middle one of the measurements (0 for none).
inline double median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

class PseudoTerminal {
public:
    PseudoTerminal() {
        master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        ::grantpt(master_);
        ::unlockpt(master_);
        slave_ = ::open(::ptsname(master_), O_RDWR | O_NOCTTY | O_CLOEXEC);
        winsize size{};
        size.ws_row = kRecordRows;
        size.ws_col = kRecordColumns;
        ::ioctl(slave_, TIOCSWINSZ, &size);
        output_ = ::fdopen(::fcntl(slave_, F_DUPFD_CLOEXEC, 0), "w");
        input_ = ::fdopen(::fcntl(slave_, F_DUPFD_CLOEXEC, 0), "r");
        reader_ = std::thread([this] { readAway(); });
    }
    ~PseudoTerminal() {
        finish();
        std::fclose(input_);
        std::fclose(output_);
        ::close(slave_);
        ::close(master_);
    }
    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;

    std::FILE* output() const { return output_; }
    std::FILE* input() const { return input_; }
    int slave() const { return slave_; }

    // What the terminal has been sent so far (what the reader has seen).
    long long bytes() const { return bytes_.load(); }

    // Types the bytes at the terminal's keyboard.
    void type(std::string_view bytes) const {
        while (!bytes.empty()) {
            const ssize_t written = ::write(master_, bytes.data(), bytes.size());
            if (written <= 0) return;
            bytes.remove_prefix(static_cast<std::size_t>(written));
        }
    }

    // Reads what is still on its way and stops reading: bytes() is then the
    // whole of it.
    void finish() {
        if (!reader_.joinable()) return;
        stop_ = true;
        reader_.join();
    }

    // From now on, notes the moment `text` arrives (forgetting the last).
    void watchFor(std::string text) {
        std::lock_guard lock(mutex_);
        watched_ = std::move(text);
        tail_.clear();
        arrived_.reset();
        bytesAtArrival_ = 0;
    }
    // When the watched text arrived, waiting up to `limit` for it.
    std::optional<Steady::time_point> waitForWatched(std::chrono::milliseconds limit) {
        std::unique_lock lock(mutex_);
        seen_.wait_for(lock, limit, [this] { return arrived_.has_value(); });
        return arrived_;
    }
    // The bytes sent up to the end of the watched text, once it arrived.
    long long bytesAtArrival() {
        std::lock_guard lock(mutex_);
        return bytesAtArrival_;
    }

private:
    // Stops once told to and nothing more has come for a while, so that
    // output still on its way through the terminal is counted too.
    void readAway() {
        char sink[65536];
        for (;;) {
            pollfd wait{master_, POLLIN, 0};
            const int ready = ::poll(&wait, 1, stop_ ? 50 : 20);
            if (ready == 0 && stop_) return;
            if (ready <= 0) continue;
            const ssize_t got = ::read(master_, sink, sizeof sink);
            if (got <= 0) return;
            const auto now = Steady::now();
            bytes_ += got;
            look(std::string_view(sink, static_cast<std::size_t>(got)), now);
        }
    }

    void look(std::string_view chunk, Steady::time_point now) {
        std::lock_guard lock(mutex_);
        if (watched_.empty() || arrived_) return;
        tail_ += chunk;
        const std::size_t found = tail_.find(watched_);
        if (found != std::string::npos) {
            arrived_ = now;
            const long long after = static_cast<long long>(tail_.size() - found - watched_.size());
            bytesAtArrival_ = bytes_.load() - after;
            seen_.notify_all();
            return;
        }
        // Only the end that could begin the text is kept.
        const std::size_t keep = std::min(tail_.size(), watched_.size() - 1);
        tail_.erase(0, tail_.size() - keep);
    }

    int master_ = -1;
    int slave_ = -1;
    std::FILE* output_ = nullptr;
    std::FILE* input_ = nullptr;
    std::atomic<bool> stop_{false};
    std::atomic<long long> bytes_{0};
    std::mutex mutex_;
    std::condition_variable seen_;
    std::string watched_;
    std::string tail_;
    std::optional<Steady::time_point> arrived_;
    long long bytesAtArrival_ = 0;
    std::thread reader_;
};

// Starts a program on the pseudo-terminal as its controlling terminal, in
// `folder`, with a small fixed environment (TERM as `terminalType`, a PATH)
// and the `extra` variables; `reportFd`, when given, is its descriptor 3.
inline pid_t startOn(const PseudoTerminal& terminal, const char* terminalType, const std::filesystem::path& folder,
                     const std::vector<std::string>& command, std::vector<std::string> extra = {}, int reportFd = -1) {
    std::vector<char*> argv;
    for (const std::string& word : command) argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    extra.push_back(std::string("TERM=") + terminalType);
    extra.emplace_back("PATH=/usr/bin:/bin");
    std::vector<char*> env;
    for (std::string& variable : extra) env.push_back(variable.data());
    env.push_back(nullptr);
    const std::string where = folder.string();
    const int slave = terminal.slave();
    const pid_t pid = ::fork();
    if (pid == 0) {
        // Only system calls between fork and exec: the benchmark has threads.
        ::setsid();
        ::ioctl(slave, TIOCSCTTY, 0);
        ::dup2(slave, 0);
        ::dup2(slave, 1);
        ::dup2(slave, 2);
        if (reportFd >= 0) ::dup2(reportFd, 3);
        if (::chdir(where.c_str()) != 0) ::_exit(126);
        ::execve(argv[0], argv.data(), env.data());
        ::_exit(127);
    }
    return pid;
}

}  // namespace zem::bench
