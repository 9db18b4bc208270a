// The terminal guard in a child process on a pseudo-terminal: every signal
// that ends the process puts the terminal back first and then ends it with
// the signal's own status; Ctrl-Z hands the terminal to the shell and fg
// takes it again.
#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>

#include "console/terminal/terminal_guard.h"

namespace zem {
namespace {

constexpr char kUndo[] = "<undo the screen>";

struct Pty {
    Pty() {
        master = ::posix_openpt(O_RDWR | O_NOCTTY);
        ::grantpt(master);
        ::unlockpt(master);
        slave = ::open(::ptsname(master), O_RDWR | O_NOCTTY);
    }
    ~Pty() {
        ::close(slave);
        ::close(master);
    }
    std::string sent(int quietMs = 50) const {
        std::string bytes;
        for (;;) {
            pollfd wait{master, POLLIN, 0};
            if (::poll(&wait, 1, quietMs) <= 0 || (wait.revents & POLLIN) == 0) return bytes;
            char buffer[65536];
            const ssize_t got = ::read(master, buffer, sizeof buffer);
            if (got <= 0) return bytes;
            bytes.append(buffer, static_cast<std::size_t>(got));
        }
    }
    termios modes() const {
        termios t{};
        ::tcgetattr(slave, &t);
        return t;
    }
    int master = -1;
    int slave = -1;
};

bool sameModes(const termios& a, const termios& b) {
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag && a.c_lflag == b.c_lflag &&
           std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

// In the child: the pseudo-terminal as standard input and output, a guard,
// and the game's modes (no echo, no line editing, no flow control).
void becomeTheGame(const Pty& pty, TerminalGuard*& guard, const std::string& undo = kUndo) {
    rlimit noCore{0, 0};
    ::setrlimit(RLIMIT_CORE, &noCore);
    ::dup2(pty.slave, STDIN_FILENO);
    ::dup2(pty.slave, STDOUT_FILENO);
    guard = new TerminalGuard;
    termios game = pty.modes();
    game.c_lflag &= ~static_cast<tcflag_t>(ECHO | ICANON);
    game.c_iflag &= ~static_cast<tcflag_t>(IXON);
    ::tcsetattr(STDIN_FILENO, TCSANOW, &game);
    guard->arm(undo, [] {});
}

void tellParent(int fd) {
    const char byte = 1;
    [[maybe_unused]] const ssize_t ignored = ::write(fd, &byte, 1);
}

bool heardFromChild(int fd) {
    pollfd wait{fd, POLLIN, 0};
    if (::poll(&wait, 1, 5000) <= 0) return false;
    char byte = 0;
    return ::read(fd, &byte, 1) == 1;
}

TEST(TerminalGuard, EverySignalThatEndsTheGameRestoresTheTerminalFirst) {
    const int signals[] = {SIGHUP,  SIGINT,  SIGQUIT, SIGILL,  SIGTRAP, SIGABRT, SIGBUS,    SIGFPE,
                           SIGUSR1, SIGSEGV, SIGUSR2, SIGPIPE, SIGALRM, SIGTERM, SIGXCPU,   SIGXFSZ,
                           SIGVTALRM, SIGPROF, SIGSYS, SIGIO,  SIGPWR,  SIGRTMIN, SIGRTMAX};
    for (const int signal : signals) {
        SCOPED_TRACE(::strsignal(signal));
        Pty pty;
        const termios shell = pty.modes();
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            TerminalGuard* guard = nullptr;
            becomeTheGame(pty, guard);
            ::raise(signal);
            ::_exit(99);  // not ended by the signal
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "exit status " << WEXITSTATUS(status);
        EXPECT_EQ(WTERMSIG(status), signal);
        EXPECT_NE(pty.sent().find(kUndo), std::string::npos);
        EXPECT_TRUE(sameModes(pty.modes(), shell));
    }
}

TEST(TerminalGuard, ASecondSignalWaitsUntilTheFirstHasRestoredTheTerminal) {
    Pty pty;
    const termios shell = pty.modes();
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        TerminalGuard* guard = nullptr;
        // Long enough not to fit in what a full terminal's output buffer has left.
        becomeTheGame(pty, guard, std::string(2000 - sizeof kUndo, '~') + kUndo);
        // Nobody reads the terminal: its output fills up, so the undo bytes
        // will wait in the middle of the restore.
        const int flags = ::fcntl(STDOUT_FILENO, F_GETFL);
        ::fcntl(STDOUT_FILENO, F_SETFL, flags | O_NONBLOCK);
        const std::string filler(4096, '.');
        while (::write(STDOUT_FILENO, filler.data(), filler.size()) > 0) {
        }
        ::fcntl(STDOUT_FILENO, F_SETFL, flags);
        tellParent(ready[1]);
        for (;;) ::pause();
    }
    ASSERT_TRUE(heardFromChild(ready[0]));
    ::kill(child, SIGTERM);
    ::usleep(100'000);  // the restore is stuck writing by now
    ::kill(child, SIGHUP);
    ::kill(child, SIGINT);
    ::usleep(100'000);
    const std::string sent = pty.sent();  // the terminal reads again
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGTERM);
    EXPECT_NE((sent + pty.sent()).find(kUndo), std::string::npos);
    EXPECT_TRUE(sameModes(pty.modes(), shell));
    ::close(ready[0]);
    ::close(ready[1]);
}

TEST(TerminalGuard, CtrlZHandsTheTerminalToTheShellAndFgTakesItBack) {
    Pty pty;
    const termios shell = pty.modes();
    int back[2];
    ASSERT_EQ(::pipe(back), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // A group of its own under the test, as a shell gives a job: the
        // kernel ignores Ctrl-Z in a group with no parent in its session
        // (so does the test when it runs detached, as under CI).
        ::setpgid(0, 0);
        TerminalGuard* guard = nullptr;
        becomeTheGame(pty, guard);
        const TerminalEvents events = guard->events();
        ::raise(SIGTSTP);
        // Back from the stop: the screen hears of it and is woken.
        pollfd wake{events.wake, POLLIN, 0};
        const bool woken = ::poll(&wake, 1, 2000) == 1;
        tellParent(back[1]);
        ::_exit(woken && *events.continues > 0 ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, WUNTRACED), child);
    ASSERT_TRUE(WIFSTOPPED(status));
    EXPECT_TRUE(sameModes(pty.modes(), shell));
    EXPECT_NE(pty.sent().find(kUndo), std::string::npos);

    ::kill(child, SIGCONT);
    ASSERT_TRUE(heardFromChild(back[0]));
    EXPECT_EQ(pty.modes().c_lflag & ECHO, 0u);  // the game's modes again
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    ::close(back[0]);
    ::close(back[1]);
}

TEST(TerminalGuard, AnOrderlyRestoreDropsTheInputStillWaiting) {
    Pty pty;
    const termios shell = pty.modes();
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        TerminalGuard* guard = nullptr;
        becomeTheGame(pty, guard);
        // Typed into the game, not read by it.
        const char typed[] = "echo typed ahead\r";
        if (::write(pty.master, typed, sizeof typed - 1) < 0) ::_exit(2);
        ::usleep(50'000);
        guard->restore();
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_TRUE(sameModes(pty.modes(), shell));
    const int flags = ::fcntl(pty.slave, F_GETFL);
    ::fcntl(pty.slave, F_SETFL, flags | O_NONBLOCK);
    char left[64];
    EXPECT_EQ(::read(pty.slave, left, sizeof left), -1) << "input reached the shell";
}

}  // namespace
}  // namespace zem
