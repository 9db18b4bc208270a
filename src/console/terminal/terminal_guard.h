#pragma once
// Leaves the player's terminal as it was found, however the program ends: a
// normal exit, a fatal error, a signal that stops it (Ctrl-C, kill, hang-up)
// or a crash. Create it before the screen is set up, so that it records the
// terminal modes the shell had and owns the fatal signals from the start.

#include <csignal>
#include <functional>
#include <iterator>
#include <string_view>

namespace zem {

class TerminalGuard {
public:
    // Records the modes of standard input and takes over SIGINT, SIGTERM,
    // SIGHUP, SIGQUIT, SIGSEGV and SIGABRT (those the shell ignores stay
    // ignored). Only one guard may exist at a time.
    TerminalGuard();
    ~TerminalGuard();  // restore()
    TerminalGuard(const TerminalGuard&) = delete;
    TerminalGuard& operator=(const TerminalGuard&) = delete;

    // Once the screen is up. `undo` is written to standard output if a signal
    // ends the process (curses cannot run in a signal handler there);
    // `closeScreen` is the orderly way out that restore() takes; it must stay
    // callable until then.
    void arm(std::string_view undo, std::function<void()> closeScreen);

    // Closes the screen, puts the recorded modes back and hands the signals
    // back as they were. Does nothing the second time.
    void restore();

private:
    static constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGSEGV, SIGABRT};
    static constexpr std::size_t kSignalCount = std::size(kSignals);

    struct sigaction previous_[kSignalCount]{};
    bool taken_[kSignalCount]{};
    std::function<void()> closeScreen_;
    bool restored_ = false;
};

}  // namespace zem
