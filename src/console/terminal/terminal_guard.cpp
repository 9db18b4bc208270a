// Putting the player's terminal back however the program ends, and the
// signals that stop, continue and resize the game.
#include "console/terminal/terminal_guard.h"

#include <fcntl.h>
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
// it can be needed and read only by the handlers.
struct RestoreRecord {
    termios shellModes{};
    volatile std::sig_atomic_t haveShellModes = 0;
    int shellFlags = -1;  // standard input's file flags as the shell left them
    termios gameModes{};
    volatile std::sig_atomic_t haveGameModes = 0;
    char undo[2048]{};
    volatile std::sig_atomic_t undoLength = 0;
    volatile std::sig_atomic_t active = 0;
    volatile std::sig_atomic_t resizes = 0;
    volatile std::sig_atomic_t continues = 0;
    int wakeRead = -1;
    int wakeWrite = -1;
};
RestoreRecord record;

// Every signal whose default action ends the process, and those that
// end it with a crash (taken even where the shell ignores them).
constexpr int kEnding[] = {SIGHUP,    SIGINT,  SIGQUIT, SIGILL,  SIGTRAP, SIGABRT,  SIGBUS,  SIGFPE,
                           SIGUSR1,   SIGSEGV, SIGUSR2, SIGPIPE, SIGALRM, SIGTERM,  SIGXCPU, SIGXFSZ,
                           SIGVTALRM, SIGPROF, SIGSYS,  SIGIO,   SIGPWR,  SIGSTKFLT};
constexpr int kCrashes[] = {SIGILL, SIGTRAP, SIGABRT, SIGBUS, SIGFPE, SIGSEGV, SIGSYS};

bool isCrash(int signal) {
    for (const int crash : kCrashes) {
        if (crash == signal) return true;
    }
    return false;
}

// A signal handler may call only async-signal-safe functions: write,
// tcsetattr, tcflush, fcntl, sigaction, sigprocmask and raise are.
void writeAll(int fd, const char* bytes, std::size_t length) {
    while (length > 0) {
        const ssize_t written = ::write(fd, bytes, length);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return;
        bytes += written;
        length -= static_cast<std::size_t>(written);
    }
}

void putShellTerminalBack() {
    writeAll(STDOUT_FILENO, record.undo, static_cast<std::size_t>(record.undoLength));
    if (record.haveShellModes) ::tcsetattr(STDIN_FILENO, TCSANOW, &record.shellModes);
    if (record.shellFlags != -1) ::fcntl(STDIN_FILENO, F_SETFL, record.shellFlags);
}

void wake() {
    if (record.wakeWrite == -1) return;
    const char byte = 1;
    [[maybe_unused]] const ssize_t ignored = ::write(record.wakeWrite, &byte, 1);
}

void unblock(int signal) {
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signal);
    ::sigprocmask(SIG_UNBLOCK, &only, nullptr);
}

// Every other signal stays blocked while this runs (the handlers' mask), so
// a second one cannot cut the restore short; the first one decides the status.
void restoreThenDie(int signal) {
    const int savedErrno = errno;
    if (record.active) {
        record.active = 0;
        putShellTerminalBack();
        ::tcflush(STDIN_FILENO, TCIFLUSH);
    }
    // Dying by the same signal gives the shell the status it expects (128 + N).
    ::signal(signal, SIG_DFL);
    unblock(signal);
    ::raise(signal);
    errno = savedErrno;  // a crash signal returns and faults again, by default now
}

// fg (or any continue): the game's modes again at once, so that keys typed
// now are not echoed; the screen is redrawn when the game next looks.
void takeTerminalAgain(int) {
    const int savedErrno = errno;
    if (record.active) {
        if (record.haveGameModes) ::tcsetattr(STDIN_FILENO, TCSANOW, &record.gameModes);
        if (record.shellFlags != -1) ::fcntl(STDIN_FILENO, F_SETFL, record.shellFlags & ~O_NONBLOCK);
    }
    record.continues = record.continues + 1;
    wake();
    errno = savedErrno;
}

// Ctrl-Z: the shell gets its terminal back while the game is stopped.
void stopForTheShell(int signal) {
    const int savedErrno = errno;
    if (record.active) putShellTerminalBack();
    struct sigaction ours {};
    ::sigaction(signal, nullptr, &ours);
    ::signal(signal, SIG_DFL);
    unblock(signal);
    ::raise(signal);  // stops here until fg
    ::sigprocmask(SIG_BLOCK, &ours.sa_mask, nullptr);
    ::sigaction(signal, &ours, nullptr);
    // An orphaned game is not stopped at all, and then no continue follows.
    takeTerminalAgain(SIGCONT);
    errno = savedErrno;
}

void noteResize(int) {
    const int savedErrno = errno;
    record.resizes = record.resizes + 1;
    wake();
    errno = savedErrno;
}

void openWakePipe() {
    int fds[2];
    if (::pipe(fds) != 0) return;
    for (const int fd : fds) {
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
        ::fcntl(fd, F_SETFD, FD_CLOEXEC);
    }
    record.wakeRead = fds[0];
    record.wakeWrite = fds[1];
}

void closeWakePipe() {
    for (int* fd : {&record.wakeRead, &record.wakeWrite}) {
        if (*fd != -1) ::close(*fd);
        *fd = -1;
    }
}

}  // namespace

TerminalGuard::TerminalGuard() {
    if (record.active) throw std::logic_error("only one terminal guard at a time");
    record.haveShellModes = ::tcgetattr(STDIN_FILENO, &record.shellModes) == 0 ? 1 : 0;
    record.shellFlags = ::fcntl(STDIN_FILENO, F_GETFL);
    record.haveGameModes = 0;
    record.undoLength = 0;
    record.resizes = 0;
    record.continues = 0;
    openWakePipe();
    record.active = 1;

    struct sigaction action {};
    sigfillset(&action.sa_mask);
    const auto take = [this, &action](int signal, void (*handler)(int), bool evenIfIgnored) {
        ::sigaction(signal, nullptr, &previous_[signal]);
        // A signal the shell ignores (nohup, a background job) cannot end us.
        if (previous_[signal].sa_handler == SIG_IGN && !evenIfIgnored) return;
        action.sa_handler = handler;
        action.sa_flags = SA_RESTART;
        taken_[signal] = ::sigaction(signal, &action, nullptr) == 0;
    };
    for (const int signal : kEnding) take(signal, restoreThenDie, isCrash(signal));
    for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal) take(signal, restoreThenDie, false);
    take(SIGTSTP, stopForTheShell, false);
    take(SIGCONT, takeTerminalAgain, false);
    take(SIGWINCH, noteResize, false);
}

TerminalGuard::~TerminalGuard() { restore(); }

TerminalEvents TerminalGuard::events() const { return {record.wakeRead, &record.resizes, &record.continues}; }

void TerminalGuard::arm(std::string_view undo, std::function<void()> closeScreen) {
    closeScreen_ = std::move(closeScreen);
    // The handler must never see a half-copied sequence.
    record.undoLength = 0;
    record.haveGameModes = ::tcgetattr(STDIN_FILENO, &record.gameModes) == 0 ? 1 : 0;
    if (undo.size() > sizeof record.undo) return;
    std::memcpy(record.undo, undo.data(), undo.size());
    record.undoLength = static_cast<std::sig_atomic_t>(undo.size());
}

void TerminalGuard::restore() {
    if (restored_) return;
    restored_ = true;
    if (closeScreen_) std::exchange(closeScreen_, nullptr)();
    // No handler may write the undo bytes once the screen is closed.
    record.active = 0;
    if (record.haveShellModes) ::tcsetattr(STDIN_FILENO, TCSADRAIN, &record.shellModes);
    if (record.shellFlags != -1) ::fcntl(STDIN_FILENO, F_SETFL, record.shellFlags);
    // What was typed into the game is not meant for the shell.
    ::tcflush(STDIN_FILENO, TCIFLUSH);
    record.undoLength = 0;
    for (int signal = 1; signal < NSIG; ++signal) {
        if (taken_[signal]) ::sigaction(signal, &previous_[signal], nullptr);
    }
    closeWakePipe();
}

}  // namespace zem
