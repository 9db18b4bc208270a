// The hosted game's side of a duel: the socket with its guest and watchers,
// the display every screen goes out through, and the keys of whichever
// player is asked.
#include "app/duel_host.h"

#include <sys/epoll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <utility>

#include "app/duel_socket.h"
#include "core/records/state.h"

namespace zem {

namespace {

// At most this many watchers, and connections that have not said who they are.
constexpr int kMostWatchers = 16;
constexpr int kMostStrangers = 8;
// A connection that says nothing this long after it came is let go when
// another needs its place.
constexpr Micros kGreetingTime{5'000'000};
// The row the duel's own line goes on: the last of the message area, which
// the main menu leaves empty.
constexpr int kDuelRow = 28;
constexpr std::size_t kMostKeysWaiting = 256;

void writeSome(int descriptor, std::string& pending, std::size_t& sent) {
    while (!pending.empty()) {
        const ssize_t written = ::send(descriptor, pending.data(), pending.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return;  // full for now, or gone: the reading side finds out which
        pending.erase(0, static_cast<std::size_t>(written));
        sent += static_cast<std::size_t>(written);
    }
}

bool sameScreen(const Screen& a, const Screen& b) {
    for (int row = 1; row <= Screen::kRows; ++row) {
        if (!a.sameRow(row, b)) return false;
    }
    return a.row() == b.row() && a.column() == b.column() && a.palette15() == b.palette15();
}

}  // namespace

struct DuelHost::Client {
    int descriptor = -1;
    Micros came{0};
    GuestMessages reader;
    MessageWriter writer;
    std::optional<DuelRole> role;  // once welcomed
    Screen shown;                  // the screen it shows once `pending` is sent
    bool wholeDue = true;          // its first screen is whole
    bool behind = false;           // the latest screen is not yet on its way
    std::string pending;
    bool watchingWrites = false;
    bool ended = false;
};

DuelHost::DuelHost(const std::string& folder, const std::string& name, Clock& clock)
    : clock_(clock), name_(name), path_(folder + "/" + name) {
    listener_ = listenForGuests(folder, name);
    events_ = ::epoll_create1(EPOLL_CLOEXEC);
    epoll_event watch{};
    watch.events = EPOLLIN;
    watch.data.ptr = nullptr;  // the listener
    if (events_ < 0 || ::epoll_ctl(events_, EPOLL_CTL_ADD, listener_, &watch) != 0) {
        ::close(listener_);
        ::unlink(path_.c_str());
        if (events_ >= 0) ::close(events_);
        throw DuelSetupError("cannot wait on the game's socket");
    }
}

DuelHost::~DuelHost() {
    for (auto& client : clients_) {
        if (!client->ended) end(*client, "the host has left the game", false);
    }
    ::unlink(path_.c_str());
    ::close(listener_);
    ::close(events_);
}

std::string DuelHost::joinCommand() const {
    return name_ == kDefaultDuelName ? std::string("zem --join") : "zem --join " + name_;
}

bool DuelHost::guestJoined() const {
    return std::any_of(clients_.begin(), clients_.end(),
                       [](const auto& c) { return !c->ended && c->role == DuelRole::Player; });
}

int DuelHost::watchers() const {
    return static_cast<int>(std::count_if(clients_.begin(), clients_.end(),
                                          [](const auto& c) { return !c->ended && c->role == DuelRole::Watcher; }));
}

std::optional<std::string> DuelHost::takeGuestKey() {
    if (guestKeys_.empty()) return std::nullopt;
    std::string key = std::move(guestKeys_.front());
    guestKeys_.pop_front();
    return key;
}

std::vector<std::string> DuelHost::takeNotices() { return std::exchange(notices_, {}); }

void DuelHost::serve() {
    epoll_event ready[16];
    for (int rounds = 0; rounds < 64; ++rounds) {
        const int count = ::epoll_wait(events_, ready, 16, 0);
        if (count <= 0) break;
        for (int i = 0; i < count; ++i) {
            auto* client = static_cast<Client*>(ready[i].data.ptr);
            if (client == nullptr) {
                accept();
                continue;
            }
            if (client->ended) continue;
            if ((ready[i].events & EPOLLOUT) != 0) flush(*client);
            if (!client->ended && (ready[i].events & (EPOLLIN | EPOLLHUP | EPOLLERR)) != 0) readFrom(*client);
        }
        sweep();
    }
}

void DuelHost::show(const Screen& screen) {
    latest_ = screen;
    for (auto& client : clients_) {
        if (client->ended || !client->role) continue;
        // Nothing at all goes out for a screen that did not change.
        if (!client->behind && sameScreen(client->shown, latest_)) continue;
        client->behind = true;
        if (client->pending.empty()) sendScreen(*client);
    }
}

// Only the latest screen is sent, and only once the one before is on its
// way: a program that falls behind skips the screens in between.
void DuelHost::sendScreen(Client& client) {
    if (!client.behind) return;
    client.behind = false;
    const bool whole = client.wholeDue;
    client.wholeDue = false;
    client.pending += client.writer.message(host_message::kFrame, frameBody(client.shown, latest_, whole));
    if (client.role == DuelRole::Player) ++screensToGuest_;
    client.shown = latest_;
    flush(client);
}

void DuelHost::flush(Client& client) {
    std::size_t sent = 0;
    writeSome(client.descriptor, client.pending, sent);
    if (client.role == DuelRole::Player) bytesToGuest_ += sent;
    if (client.pending.empty() && client.behind) {
        sendScreen(client);
        return;
    }
    watchFor(client);
}

// Waits to write only while something is left to write.
void DuelHost::watchFor(Client& client) {
    const bool writes = !client.pending.empty();
    if (writes == client.watchingWrites || client.ended) return;
    epoll_event watch{};
    watch.events = EPOLLIN | (writes ? EPOLLOUT : 0u);
    watch.data.ptr = &client;
    ::epoll_ctl(events_, EPOLL_CTL_MOD, client.descriptor, &watch);
    client.watchingWrites = writes;
}

void DuelHost::refuse(int descriptor, const std::string& reason) {
    MessageWriter writer;
    std::string bytes = writer.message(host_message::kRefused, reasonBody(reason));
    std::size_t sent = 0;
    writeSome(descriptor, bytes, sent);
    ::close(descriptor);
    notices_.push_back("Refused a guest: " + reason);
}

void DuelHost::accept() {
    for (;;) {
        const int descriptor = ::accept4(listener_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (descriptor < 0) return;
        if (!peerIsThisPlayer(descriptor)) {
            refuse(descriptor, "a program of another user");
            continue;
        }
        const auto strangers = [this] {
            return std::count_if(clients_.begin(), clients_.end(), [](const auto& c) { return !c->ended && !c->role; });
        };
        // A stranger that has said nothing for long makes way for a newcomer.
        const Micros now = clock_.now();
        for (auto& client : clients_) {
            if (strangers() < kMostStrangers) break;
            if (!client->ended && !client->role && now - client->came > kGreetingTime) {
                end(*client, "it said nothing", true);
            }
        }
        if (strangers() >= kMostStrangers) {
            refuse(descriptor, "too many programs are joining at once");
            continue;
        }
        auto client = std::make_unique<Client>();
        client->descriptor = descriptor;
        client->came = now;
        epoll_event watch{};
        watch.events = EPOLLIN;
        watch.data.ptr = client.get();
        if (::epoll_ctl(events_, EPOLL_CTL_ADD, descriptor, &watch) != 0) {
            ::close(descriptor);
            continue;
        }
        clients_.push_back(std::move(client));
    }
}

void DuelHost::readFrom(Client& client) {
    char bytes[4096];
    const ssize_t got = ::recv(client.descriptor, bytes, sizeof bytes, MSG_DONTWAIT);
    if (got < 0 && (errno == EINTR || errno == EAGAIN)) return;
    if (got <= 0) {
        leave(client);
        return;
    }
    std::vector<GuestEvent> events;
    std::optional<std::string> fault;
    try {
        client.reader.takeInto(std::string_view(bytes, static_cast<std::size_t>(got)), clock_.now(), events);
    } catch (const DuelFault& error) {
        fault = error.what();
    }
    // What came before a fault is taken, then the connection ends.
    for (GuestEvent& event : events) {
        switch (event.kind) {
            case GuestEvent::Kind::Hello: greet(client, event.role); break;
            case GuestEvent::Kind::Key:
                // Keys beyond what any question takes are dropped, as typed-ahead keys are.
                if (client.role == DuelRole::Player && guestKeys_.size() < kMostKeysWaiting) {
                    guestKeys_.push_back(std::move(event.key));
                }
                break;  // a watcher types nothing
            case GuestEvent::Kind::Bye: leave(client); return;
        }
        if (client.ended) return;
    }
    if (fault) end(client, *fault, true);
}

// The program went away (closed, killed, cut off) or said goodbye.
void DuelHost::leave(Client& client) {
    const bool player = client.role == DuelRole::Player;
    end(client, "", false);
    if (player) notices_.push_back("Player 2 has left the game");
}

void DuelHost::greet(Client& client, DuelRole role) {
    if (role == DuelRole::Player && guestJoined()) {
        end(client, "a player 2 is joined already (" + joinCommand() + " --watch watches the game)", true);
        return;
    }
    if (role == DuelRole::Watcher && watchers() >= kMostWatchers) {
        end(client, "the game has as many watchers as it takes", true);
        return;
    }
    client.role = role;
    if (role == DuelRole::Player) {
        ++guestChanges_;
        guestKeys_.clear();
        notices_.push_back("Player 2 has joined the game");
    }
    client.pending += client.writer.message(host_message::kWelcome, welcomeBody(role));
    client.behind = true;
    sendScreen(client);
}

// Says why to the program (a goodbye after a welcome, a refusal before it)
// and closes the connection; the host hears of it when `tellHost`.
void DuelHost::end(Client& client, const std::string& reason, bool tellHost) {
    if (client.ended) return;
    const bool player = client.role == DuelRole::Player;
    if (!reason.empty()) {
        const std::uint8_t type = client.role ? host_message::kGoodbye : host_message::kRefused;
        client.pending += client.writer.message(type, reasonBody(reason));
        std::size_t sent = 0;
        writeSome(client.descriptor, client.pending, sent);
    }
    if (tellHost) notices_.push_back((client.role ? "Ended a guest: " : "Refused a guest: ") + reason);
    ::epoll_ctl(events_, EPOLL_CTL_DEL, client.descriptor, nullptr);
    ::close(client.descriptor);
    client.ended = true;
    if (player) {
        ++guestChanges_;
        guestKeys_.clear();
    }
}

// Connections that have ended are forgotten between rounds of events, so
// that no event of this round points at one.
void DuelHost::sweep() {
    std::erase_if(clients_, [](const auto& c) { return c->ended; });
}

// ---------------------------------------------------------------------------

void DuelDisplay::waitingForGuest(bool waiting) {
    if (waiting == waiting_) return;
    waiting_ = waiting;
    refresh();
}

void DuelDisplay::clearNotice() {
    if (notice_.empty()) return;
    notice_.clear();
    refresh();
}

std::string DuelDisplay::duelLine() {
    for (std::string& notice : host_.takeNotices()) notice_ = std::move(notice);
    if (waiting_) return "Player 2 has left - waiting for them to join again (" + host_.joinCommand() + ")";
    if (!notice_.empty()) return notice_;
    if (state_ != nullptr && state_->atMainMenu) {
        return host_.guestJoined() ? "Player 2 is joined" : "Player 2 joins with: " + host_.joinCommand();
    }
    return {};
}

// The duel's line stands on the message area's last row, only where the
// game's own text leaves the row free: it ends before the first thing the game
// shows there.
void DuelDisplay::present(const Screen& screen) {
    if (&screen != &game_) game_ = screen;
    const std::string line = duelLine();
    if (line.empty()) {
        terminal_.present(game_);
        host_.show(game_);
        host_.serve();
        return;
    }
    Screen shown = game_;
    const std::string row = shown.rowText(kDuelRow);
    const std::size_t used = row.find_first_not_of(' ');
    const std::size_t width = used == std::string::npos ? row.size() : used > 0 ? used - 1 : 0;
    shown.setColour(Screen::kLightGrey);
    shown.writeAt(kDuelRow, 1, std::string_view(line).substr(0, width));
    shown.setCursor(game_.cursor());
    terminal_.present(shown);
    host_.show(shown);
    host_.serve();
}

// ---------------------------------------------------------------------------

// A key the game takes, from player 1 or 2; the duel's notice goes with it.
std::string DuelKeys::takenFrom(int player, std::string key) {
    lastPlayer_ = player;
    display_.clearNotice();
    return key;
}

int DuelKeys::askedNow() const { return state_ == nullptr ? 1 : playerAsked(*state_); }

// Joins, leaves and notices change the duel's line.
void DuelKeys::takeNews() {
    host_.serve();
    if (host_.guestChanges() != seenChanges_ || host_.hasNotices()) {
        seenChanges_ = host_.guestChanges();
        display_.refresh();
    }
}

std::optional<std::string> DuelKeys::readKey(std::optional<Micros> deadline) {
    for (;;) {
        takeNews();
        const int asked = askedNow();
        const bool guestAway = asked == 2 && !host_.guestJoined();
        if (asked == 2 && !guestAway) {
            if (std::optional<std::string> key = host_.takeGuestKey()) return takenFrom(2, std::move(*key));
        } else {
            host_.dropGuestKeys();  // not player 2's question
        }
        // A question of player 2's waits, saying so, for them to come back.
        display_.waitingForGuest(guestAway && !deadline);
        std::optional<std::string> key = terminal_.readKey(deadline);
        if (key && (asked == 1 || guestAway)) {
            display_.waitingForGuest(false);
            return takenFrom(1, std::move(*key));
        }
        if (!key && deadline && clock_.now() >= *deadline) {
            // Looked once more: a key of player 2's already come counts.
            takeNews();
            if (asked == 2 && host_.guestJoined()) {
                if (std::optional<std::string> late = host_.takeGuestKey()) return takenFrom(2, std::move(*late));
            }
            return std::nullopt;
        }
        // A key of the host's at player 2's question is dropped.
    }
}

void DuelKeys::discardWaiting() {
    terminal_.discardWaiting();
    host_.serve();
    host_.dropGuestKeys();
}

// ---------------------------------------------------------------------------

namespace {

// This machine's name as ssh would reach it, printable only.
std::string machineName() {
    char name[256] = {};
    if (::gethostname(name, sizeof name - 1) != 0 || name[0] == '\0') return "THIS-MACHINE";
    std::string text;
    for (const char* c = name; *c != '\0' && text.size() < 40; ++c) text += *c > 32 && *c < 127 ? *c : '?';
    return text;
}

}  // namespace

void showHostInvitation(Display& display, KeySource& keys, const DuelHost& host) {
    Screen screen;
    const auto line = [&screen](int row, int colour, const std::string& text) {
        screen.setColour(colour);
        screen.writeAt(row, 3, text);
    };
    line(3, Screen::kWhite, "This game is hosted as '" + host.name() + "'.");
    line(5, Screen::kLightGrey, "Player 2 joins it from a terminal of this machine with");
    line(7, Screen::kWhite, "    " + host.joinCommand());
    line(9, Screen::kLightGrey, "and from another machine through ssh with");
    line(11, Screen::kWhite, "    ssh -t " + machineName() + " " + host.joinCommand());
    line(13, Screen::kLightGrey, "Anyone may watch with \"" + host.joinCommand() + " --watch\".");
    line(15, Screen::kLightGrey, "Saves stay on this machine. The game waits for player 2 at their questions.");
    screen.setColour(Screen::kLightGrey);
    screen.locate(28, 32);
    screen.print("Press any key...");
    display.present(screen);
    keys.discardWaiting();
    while (!keys.readKey(std::nullopt)) {}
}

}  // namespace zem
