// The joined program: the host's screens drawn in the guest's terminal, the
// guest's keys sent to the host.
#include "app/duel_guest.h"

#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <exception>
#include <optional>

#include "app/duel_protocol.h"
#include "app/duel_socket.h"
#include "console/escaped.h"
#include "console/system.h"
#include "console/terminal/ncurses_terminal.h"
#include "console/terminal/terminal_guard.h"

namespace zem {

namespace {

// Connects to a host by the game's name, greets it as player or watcher, then alternates between
// the two sources that can wake the terminal: a key goes to the host, and a wake without a key
// means the socket is read and any new screen drawn. Every ending, whether chosen, sent by the
// host or caused by an error, becomes one parting message with an exit status. That message is
// printed only after the terminal has been restored.
void tell(const std::string& text) { std::fputs(text.c_str(), stderr); }

// How a joined program ended: its message, and whether that is a success.
struct Parting {
    std::string message;
    // Failure unless stated otherwise: an ending is a success only where a 0 is given beside its
    // message.
    int status = 1;
};

// One send may take only part of the bytes, so it repeats with the rest until none are left; false
// means the connection can no longer be used.
bool sendAll(int descriptor, std::string_view bytes) {
    while (!bytes.empty()) {
        // MSG_NOSIGNAL makes a closed connection an error to return, where SIGPIPE would by
        // default end the program.
        const ssize_t written = ::send(descriptor, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

// A screen while the host's first one is on its way.
Screen joiningScreen(const std::string& name) {
    Screen screen;
    screen.writeAt(3, 3, "Joining the game '" + name + "'...");
    screen.locate(3, 3);
    return screen;
}

// Borrows the descriptor and the terminal, which joinDuel owns and which must outlive it. Both
// sendKey and readHost set the parting before they return false, since run then returns it at
// once.
class Guest {
public:
    Guest(int descriptor, bool watch, NcursesTerminal& terminal)
        : descriptor_(descriptor), watch_(watch), terminal_(terminal) {}

    // Plays until the game ends for this program.
    Parting run() {
        if (!sendAll(descriptor_, writer_.message(guest_message::kHello,
                                                  helloBody(watch_ ? DuelRole::Watcher : DuelRole::Player)))) {
            return {"zem: the game has gone before it could be joined"};
        }
        for (;;) {
            std::optional<std::string> key = terminal_.readKey(std::nullopt);
            if (key && !sendKey(*key)) return parting_;
            if (!key && !readHost()) return parting_;
        }
    }

private:
    bool sendKey(const std::string& key) {
        if (watch_) {
            if (key != "q" && key != "Q") return true;  // a watcher types nothing but q, to leave
            parting_ = {"zem: stopped watching", 0};
            return false;
        }
        if (key.size() > kLongestKey) return true;  // a paste too long to send stays here
        if (sendAll(descriptor_, writer_.message(guest_message::kKey, key))) return true;
        parting_ = {"zem: the host has left the game"};
        return false;
    }

    // Takes what the host has sent; false once the game has ended here.
    bool readHost() {
        char bytes[8192];
        // Does not wait: a wake without a key need not mean that data is there, and blocking here
        // would leave the keys unread.
        const ssize_t got = ::recv(descriptor_, bytes, sizeof bytes, MSG_DONTWAIT);
        if (got < 0 && (errno == EINTR || errno == EAGAIN)) return true;
        if (got <= 0) {
            parting_ = {"zem: the host has left the game", 0};
            return false;
        }
        try {
            // Several frames in one read lead to a single drawing of the latest screen. A refusal
            // or goodbye in the same read returns before anything is drawn.
            bool drawn = false;
            for (const HostEvent& event : host_.take(std::string_view(bytes, static_cast<std::size_t>(got)))) {
                switch (event.kind) {
                    case HostEvent::Kind::Welcome: break;
                    case HostEvent::Kind::Frame: drawn = true; break;
                    case HostEvent::Kind::Refused:
                        parting_ = {"zem: the game refused to be joined: " + escapedText(event.reason)};
                        return false;
                    case HostEvent::Kind::Goodbye:
                        // The status hangs on the exact wording of the reason, so this text and
                        // the host's must be changed together.
                        parting_ = {"zem: " + escapedText(event.reason),
                                    event.reason == "the host has left the game" ? 0 : 1};
                        return false;
                }
            }
            if (drawn) terminal_.present(host_.screen());
        } catch (const DuelFault& fault) {
            parting_ = {"zem: left the game: " + std::string(fault.what())};
            return false;
        }
        return true;
    }

    int descriptor_;
    bool watch_;
    NcursesTerminal& terminal_;
    MessageWriter writer_;
    HostMessages host_;
    Parting parting_;
};

}  // namespace

int joinDuel(const std::string& name, bool watch) {
    int descriptor = -1;
    try {
        descriptor = connectToHost(duelFolderHere(), name);
    } catch (const DuelSetupError& error) {
        tell("zem: " + escapedText(error.what()) + "\n");
        return 1;
    }
    SteadyClock clock;
    TerminalGuard guard;
    // Declared outside the try block because the guard's closing function refers to it, and it
    // must still exist when the guard restores the terminal after an error.
    std::optional<NcursesTerminal> terminal;
    Parting parting;
    try {
        terminal.emplace(clock, guard.events());
        guard.arm(terminal->undoSequence(), [&terminal] { terminal->close(); });
        terminal->alsoWakeOn(descriptor);
        terminal->present(joiningScreen(name));
        Guest guest(descriptor, watch, *terminal);
        parting = guest.run();
    } catch (const std::exception& error) {
        parting = {"zem: " + std::string(error.what())};
    }
    // Restored before the message is written, so that it lands on the user's ordinary screen.
    guard.restore();
    ::close(descriptor);
    tell(parting.message + "\n");
    return parting.status;
}

}  // namespace zem
