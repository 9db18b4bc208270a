#pragma once
// A hosted game: the one game runs at the host's terminal, and a second
// player and any number of watchers join it over its socket. The host's
// display and key source are wrapped here: every screen the game presents
// goes to every program joined, and the keys of player 2 come back. Which
// player's keys count is the game's own question (playerAsked); the rules
// never learn of the socket.

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/duel_protocol.h"
#include "console/platform.h"
#include "console/screen.h"

namespace zem {

struct GameState;

// The socket and the programs joined to it. It never blocks the game: it
// reads what has come, writes what the socket takes, and sends a watcher
// that falls behind the latest screen instead of every one.
class DuelHost {
public:
    // Opens the socket `name` in the folder (see duel_socket.h); throws
    // DuelSetupError.
    DuelHost(const std::string& folder, const std::string& name, Clock& clock);
    // Tells every program joined that the host has left, and takes the
    // socket away.
    ~DuelHost();
    DuelHost(const DuelHost&) = delete;
    DuelHost& operator=(const DuelHost&) = delete;

    // Readable whenever the socket has something for serve().
    int wakeDescriptor() const { return events_; }
    // Takes what has come and sends what waits, without waiting.
    void serve();
    // The screen every program joined is to show.
    void show(const Screen& screen);

    bool guestJoined() const;
    std::optional<std::string> takeGuestKey();
    void dropGuestKeys() { guestKeys_.clear(); }
    // How often player 2 has joined so far: a change is a join or a leave.
    int guestChanges() const { return guestChanges_; }
    int watchers() const;
    // What happened on the socket that the host should read (a refusal, a
    // connection ended), oldest first; taken once.
    std::vector<std::string> takeNotices();
    bool hasNotices() const { return !notices_.empty(); }

    const std::string& name() const { return name_; }
    const std::string& path() const { return path_; }
    // The command that joins this game.
    std::string joinCommand() const;
    // Bytes sent to player 2 so far (for the measures).
    std::size_t bytesToGuest() const { return bytesToGuest_; }
    // Screens sent to player 2 so far (fewer than shown when they fell behind).
    std::size_t screensToGuest() const { return screensToGuest_; }

private:
    struct Client;

    void accept();
    void readFrom(Client& client);
    void leave(Client& client);
    void greet(Client& client, DuelRole role);
    void flush(Client& client);
    void sendScreen(Client& client);
    void end(Client& client, const std::string& reason, bool tellHost);
    void watchFor(Client& client);
    void sweep();
    void refuse(int descriptor, const std::string& reason);

    Clock& clock_;
    std::string name_;
    std::string path_;
    int listener_ = -1;
    int events_ = -1;
    std::vector<std::unique_ptr<Client>> clients_;
    Screen latest_;
    std::deque<std::string> guestKeys_;
    std::vector<std::string> notices_;
    int guestChanges_ = 0;
    std::size_t bytesToGuest_ = 0;
    std::size_t screensToGuest_ = 0;
};

// The host's terminal and every program joined show the same screen: the
// game's, with one line of the duel's own over it where the game leaves
// the row free (whether player 2 is joined, at the main menu; that player 2 has
// left, at their question; what the socket saw).
class DuelDisplay final : public Display {
public:
    DuelDisplay(Display& terminal, DuelHost& host) : terminal_(terminal), host_(host) {}
    void attach(const GameState& state) { state_ = &state; }

    void present(const Screen& screen) override;
    bool inSight() override { return terminal_.inSight(); }
    void sleepInSight(Clock& clock, Micros deadline) override { terminal_.sleepInSight(clock, deadline); }
    void waitForSight() override { terminal_.waitForSight(); }

    // Shows the latest screen again with what the duel says now.
    void refresh() { present(game_); }
    void waitingForGuest(bool waiting);
    // A notice stays until the game takes its next key.
    void clearNotice();

private:
    std::string duelLine();

    Display& terminal_;
    DuelHost& host_;
    const GameState* state_ = nullptr;
    Screen game_;
    bool waiting_ = false;
    std::string notice_;
};

// The game's keys in a hosted game: at a question put to player 2 of a
// two-player game the guest's, at every other the host's; a key from the
// player not asked is dropped, as a key typed outside a prompt is. While
// player 2 is away their question waits for them to join again (the host
// may answer it meanwhile, to end the game through the Options).
class DuelKeys final : public KeySource {
public:
    // `terminal` must also end a wait when the host's wake descriptor turns
    // readable (NcursesTerminal::alsoWakeOn).
    DuelKeys(KeySource& terminal, DuelHost& host, DuelDisplay& display, Clock& clock)
        : terminal_(terminal), host_(host), display_(display), clock_(clock) {}
    void attach(const GameState& state) { state_ = &state; }

    std::optional<std::string> readKey(std::optional<Micros> deadline) override;
    void discardWaiting() override;
    // The player whose key was read last: 1 the host, 2 the guest.
    int lastPlayer() const { return lastPlayer_; }

private:
    int askedNow() const;
    void takeNews();
    std::string takenFrom(int player, std::string key);

    KeySource& terminal_;
    DuelHost& host_;
    DuelDisplay& display_;
    Clock& clock_;
    const GameState* state_ = nullptr;
    int lastPlayer_ = 1;
    int seenChanges_ = 0;
};

// Before the title: the command that joins the game, and a key from the host.
void showHostInvitation(Display& display, KeySource& keys, const DuelHost& host);

}  // namespace zem
