#pragma once
// Leaves the player's terminal as it was found, however the program ends: a
// normal exit, a fatal error, any signal whose default action ends the
// process (Ctrl-C, kill, hang-up, a broken pipe, a timer) or a crash. Create
// it before the screen is set up, so that it records the terminal modes the
// shell had and owns the signals from the start. It also hands the game back
// to the shell on Ctrl-Z and takes the terminal again on fg, and tells the
// screen of size changes.

#include <csignal>
#include <functional>
#include <string_view>

namespace zem {

// What the screen learns from the signals the guard receives: counters that
// rise on every change of the terminal's size and every return from a stop,
// and a descriptor that turns readable on either, for a key wait to wake on.
struct TerminalEvents {
    int wake = -1;
    const volatile std::sig_atomic_t* resizes = nullptr;
    const volatile std::sig_atomic_t* continues = nullptr;
};

class TerminalGuard {
public:
    // Records the modes and file flags of standard input and takes over the
    // signals (those the shell ignores stay ignored, crashes excepted). Only
    // one guard may exist at a time.
    TerminalGuard();
    ~TerminalGuard();  // restore()
    TerminalGuard(const TerminalGuard&) = delete;
    TerminalGuard& operator=(const TerminalGuard&) = delete;

    TerminalEvents events() const;

    // Once the screen is up, with the terminal in the modes the game plays
    // in. `undo` is written to standard output if a signal ends the process
    // or stops it (curses cannot run in a signal handler there);
    // `closeScreen` is the orderly way out that restore() takes; it must stay
    // callable until then.
    void arm(std::string_view undo, std::function<void()> closeScreen);

    // Closes the screen, puts the recorded modes and flags back, throws away
    // any input still waiting and hands the signals back as they were. Does
    // nothing the second time.
    void restore();

private:
    struct sigaction previous_[NSIG] {};
    bool taken_[NSIG]{};
    std::function<void()> closeScreen_;
    bool restored_ = false;
};

}  // namespace zem
