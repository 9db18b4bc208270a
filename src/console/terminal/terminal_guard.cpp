#include "console/terminal/terminal_guard.h"

#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <utility>

namespace zem {

namespace {

// The one piece of process-wide state: a signal handler can reach nothing
// else, so what it needs to put the terminal back lives here, written before
// it can be needed and read only by the handler.
struct RestoreRecord {
    termios modes{};
    volatile std::sig_atomic_t haveModes = 0;
    char undo[2048]{};
    volatile std::sig_atomic_t undoLength = 0;
    volatile std::sig_atomic_t active = 0;
};
RestoreRecord record;

// A signal handler may call only async-signal-safe functions: write,
// tcsetattr, signal and raise are.
void writeAll(int fd, const char* bytes, std::size_t length) {
    while (length > 0) {
        const ssize_t written = ::write(fd, bytes, length);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return;
        bytes += written;
        length -= static_cast<std::size_t>(written);
    }
}

void restoreThenDie(int signal) {
    if (record.active) {
        record.active = 0;
        writeAll(STDOUT_FILENO, record.undo, static_cast<std::size_t>(record.undoLength));
        if (record.haveModes) ::tcsetattr(STDIN_FILENO, TCSANOW, &record.modes);
    }
    // Dying by the same signal gives the shell the status it expects (128 + N).
    ::signal(signal, SIG_DFL);
    ::raise(signal);
}

bool isCrash(int signal) { return signal == SIGSEGV || signal == SIGABRT; }

}  // namespace

TerminalGuard::TerminalGuard() {
    if (record.active) throw std::logic_error("only one terminal guard at a time");
    record.haveModes = ::tcgetattr(STDIN_FILENO, &record.modes) == 0 ? 1 : 0;
    record.undoLength = 0;
    record.active = 1;

    struct sigaction action {};
    action.sa_handler = restoreThenDie;
    sigemptyset(&action.sa_mask);
    for (std::size_t i = 0; i < kSignalCount; ++i) {
        ::sigaction(kSignals[i], nullptr, &previous_[i]);
        // A signal the shell ignores (nohup, a background job) cannot end us.
        if (previous_[i].sa_handler == SIG_IGN && !isCrash(kSignals[i])) continue;
        taken_[i] = ::sigaction(kSignals[i], &action, nullptr) == 0;
    }
}

TerminalGuard::~TerminalGuard() { restore(); }

void TerminalGuard::arm(std::string_view undo, std::function<void()> closeScreen) {
    closeScreen_ = std::move(closeScreen);
    // The handler must never see a half-copied sequence.
    record.undoLength = 0;
    if (undo.size() > sizeof record.undo) return;
    std::memcpy(record.undo, undo.data(), undo.size());
    record.undoLength = static_cast<std::sig_atomic_t>(undo.size());
}

void TerminalGuard::restore() {
    if (restored_) return;
    restored_ = true;
    if (closeScreen_) std::exchange(closeScreen_, nullptr)();
    if (record.haveModes) ::tcsetattr(STDIN_FILENO, TCSADRAIN, &record.modes);
    record.active = 0;
    record.undoLength = 0;
    for (std::size_t i = 0; i < kSignalCount; ++i) {
        if (taken_[i]) ::sigaction(kSignals[i], &previous_[i], nullptr);
    }
}

}  // namespace zem
