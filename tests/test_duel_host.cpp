// A hosted game over a real socket: the folder and socket are the player's
// alone, keys count only from the player asked, a second player 2 is
// refused, a watcher that reads nothing never holds the game up, and the
// host leaving tells every program joined.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <deque>
#include <filesystem>
#include <functional>

#include "app/duel_host.h"
#include "app/duel_socket.h"
#include "app/options.h"
#include "app/recording.h"
#include "core/records/state.h"
#include "harness/headless.h"

namespace zem {
namespace {

using namespace std::chrono_literals;

// A folder of the test's own, short enough for a socket's path.
class ScratchFolder {
public:
    ScratchFolder() {
        // mkdtemp writes the folder's real name over the six X's, so the name must be a writable
        // array of the test's own and not a literal. path_ takes a copy before the array goes out
        // of scope.
        char name[] = "/tmp/zem-duel-test-XXXXXX";
        path_ = ::mkdtemp(name);
    }
    ~ScratchFolder() { std::filesystem::remove_all(path_); }
    const std::string& path() const { return path_; }
    // Only names the folder and does not make it: DuelHost does that, or a test that wants a mode
    // of its own.
    std::string sockets() const { return path_ + "/zem"; }

private:
    std::string path_;
};

// Uses lstat, so a link would be reported as itself and not as what it points to. The mask drops
// the file type and keeps the permission bits. If lstat fails, the zeroed struct gives 0, which
// matches none of the modes expected below.
mode_t modeOf(const std::string& path) {
    struct stat seen {};
    ::lstat(path.c_str(), &seen);
    return seen.st_mode & 07777;
}

// A joined program, played by the test: it sends what the test says and
// reads what the host sent.
class TestGuest {
public:
    // Connecting works before the host has called serve(), since a listening socket queues
    // connections. The greeting is the first message of writer_ and so takes its first sequence
    // number. With std::nullopt for the role nothing is sent, and the host sees a program that has
    // not said what it is.
    TestGuest(const std::string& folder, const std::string& name, std::optional<DuelRole> role = DuelRole::Player)
        : descriptor_(connectToHost(folder, name)) {
        if (role) send(guest_message::kHello, helloBody(*role));
    }
    ~TestGuest() { close(); }
    // Closes without a goodbye message, as a killed program would. The -1 keeps the destructor
    // from closing the same number again, which might belong to another socket by then.
    void close() {
        if (descriptor_ >= 0) ::close(descriptor_);
        descriptor_ = -1;
    }
    void send(std::uint8_t type, std::string_view body) { sendRaw(writer_.message(type, body)); }
    // These bytes bypass writer_, so its sequence number does not move on; a caller who builds a
    // message by hand must number it. A failed ASSERT leaves only this function, and the test goes
    // on.
    void sendRaw(std::string_view bytes) { ASSERT_EQ(::send(descriptor_, bytes.data(), bytes.size(), 0), bytes.size()); }
    void key(const std::string& k) { send(guest_message::kKey, k); }
    // Everything the host has sent so far.
    std::vector<HostEvent> read() {
        std::vector<HostEvent> events;
        char bytes[65536];
        for (;;) {
            const ssize_t got = ::recv(descriptor_, bytes, sizeof bytes, MSG_DONTWAIT);
            // With MSG_DONTWAIT, 0 means the host has closed and everything it sent is read, while
            // -1 is usually just nothing waiting. closedByHost() therefore tells what the last
            // read() found, and means nothing before one.
            if (got <= 0) {
                closedByHost_ = got == 0;
                break;
            }
            // take() also draws the frames it completes, so screen() is only as new as the last
            // read(). A message cut by the end of the buffer is finished by later bytes, as host_
            // lives on between calls.
            for (HostEvent& e : host_.take(std::string_view(bytes, static_cast<std::size_t>(got)))) events.push_back(e);
        }
        return events;
    }
    const Screen& screen() const { return host_.screen(); }
    bool closedByHost() const { return closedByHost_; }

private:
    int descriptor_;
    MessageWriter writer_;
    HostMessages host_;
    bool closedByHost_ = false;
};

// With reasonPart left out, find() of an empty text succeeds at position 0, so the kind alone
// decides.
bool hasEvent(const std::vector<HostEvent>& events, HostEvent::Kind kind, std::string_view reasonPart = {}) {
    return std::any_of(events.begin(), events.end(), [&](const HostEvent& e) {
        return e.kind == kind && e.reason.find(reasonPart) != std::string::npos;
    });
}

// The host's terminal keys: a list, and what happens once it is used up
// (the guest typing, say), as a wake from the socket would end the wait.
class HostKeys : public KeySource {
public:
    std::deque<std::string> keys;
    std::function<void()> whenDone;
    std::optional<std::string> readKey(std::optional<Micros>) override {
        if (!keys.empty()) {
            std::string key = keys.front();
            keys.pop_front();
            return key;
        }
        // Without this a key wrongly dropped would leave the test waiting for ever; instead it
        // fails with a reason.
        if (!whenDone) throw std::runtime_error("the test's host typed nothing more");
        // whenDone is emptied before it is called, so it runs once, and the next read with no keys
        // left throws. The std::nullopt that follows tells DuelKeys that the wait ended without a
        // key, and it then looks at what the guest sent.
        std::exchange(whenDone, nullptr)();
        return std::nullopt;
    }
    void discardWaiting() override {}
};

struct LastScreen : Display {
    Screen shown;
    int presents = 0;
    void present(const Screen& screen) override {
        shown = screen;
        ++presents;
    }
};

// The order of the members matters. The host needs the folder and the clock when it is made, and
// the display and keys need the host. Destruction runs backwards, so the host closes its socket
// while the folder is still there.
struct Hosted {
    ScratchFolder folder;
    test::FakeClock clock;
    DuelHost host{folder.sockets(), "duel", clock};
    LastScreen terminal;
    HostKeys terminalKeys;
    DuelDisplay display{terminal, host};
    DuelKeys keys{terminalKeys, host, display, clock};
    GameState state;

    Hosted() {
        display.attach(state);
        keys.attach(state);
        // With one player each question would count as the host's, and ask(2) would have no
        // effect.
        state.playerCount = 2;
    }
    void ask(int player) { state.askedPlayer = static_cast<Int>(player); }
};

TEST(DuelSocket, TheFolderAndTheSocketAreThePlayersAlone) {
    ScratchFolder folder;
    test::FakeClock clock;
    DuelHost host(folder.sockets(), "duel", clock);
    EXPECT_EQ(modeOf(folder.sockets()), 0700u);
    EXPECT_EQ(modeOf(folder.sockets() + "/duel"), 0600u);
    // The file's type has to come from the full st_mode, because modeOf masks it away.
    EXPECT_TRUE(S_ISSOCK([&] {
        struct stat seen {};
        ::lstat((folder.sockets() + "/duel").c_str(), &seen);
        return seen.st_mode;
    }()));
    // A second game of the name is refused; one of another name is not.
    EXPECT_THROW(DuelHost(folder.sockets(), "duel", clock), DuelSetupError);
    // "duel" is the name taken when none is given, so the command for it needs no name, while
    // "other" must be spelled out.
    DuelHost other(folder.sockets(), "other", clock);
    EXPECT_EQ(other.joinCommand(), "zem --join other");
    EXPECT_EQ(host.joinCommand(), "zem --join");
}

TEST(DuelSocket, AFolderOthersMayEnterIsRefusedAndALeftSocketReplaced) {
    ScratchFolder folder;
    test::FakeClock clock;
    // The mode given to mkdir is cut down by the umask, so chmod sets it again to make 0755
    // certain.
    ASSERT_EQ(::mkdir(folder.sockets().c_str(), 0755), 0);
    ::chmod(folder.sockets().c_str(), 0755);
    try {
        DuelHost host(folder.sockets(), "duel", clock);
        ADD_FAILURE() << "hosted in a folder of mode 0755";
    } catch (const DuelSetupError& error) {
        EXPECT_NE(std::string(error.what()).find("mode 0755"), std::string::npos) << error.what();
    }
    EXPECT_THROW(connectToHost(folder.sockets(), "duel"), DuelSetupError);
    ::chmod(folder.sockets().c_str(), 0700);
    // A socket whose host has gone (nothing listens) is taken away.
    { DuelHost gone(folder.sockets(), "duel", clock); }
    // A host that ends in good order removes its socket, so the left one is made by hand: bind
    // creates the file and close leaves it there with nobody listening.
    const int stale = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string path = folder.sockets() + "/duel";
    // The one byte more copies the closing zero. The path is 34 characters here, well within the
    // 108 bytes Linux gives sun_path.
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    ASSERT_EQ(::bind(stale, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    ::close(stale);
    // A file still in the way would make this constructor throw. The guest's join then shows that
    // the name leads to the new host and not to the old socket.
    DuelHost again(folder.sockets(), "duel", clock);
    TestGuest guest(folder.sockets(), "duel");
    again.serve();
    EXPECT_TRUE(again.guestJoined());
}

TEST(DuelSocket, AGamesNameIsAPlainFileName) {
    for (const char* good : {"duel", "Friday-2", "a.b_c"}) EXPECT_EQ(duelNameProblem(good), "") << good;
    // The last name is 33 plain letters and digits, so only its length can be what is wrong with
    // it.
    for (const char* bad : {"", "../x", "a/b", ".hidden", "with blank", "\x1b[2J", "abcdefghijklmnopqrstuvwxyz0123456"}) {
        EXPECT_NE(duelNameProblem(bad), "") << bad;
    }
    EXPECT_EQ(duelFolder(std::string("/run/user/7"), 7), "/run/user/7/zem");
    // A relative folder is treated like none at all: both give the folder under /tmp that carries
    // the user's number.
    EXPECT_EQ(duelFolder(std::string("relative"), 7), "/tmp/zem-7");
    EXPECT_EQ(duelFolder(std::nullopt, 7), "/tmp/zem-7");
}

TEST(DuelKeysTest, AtPlayer2sQuestionTheHostsKeysAreDroppedAndTheGuestsCount) {
    Hosted h;
    TestGuest guest(h.folder.sockets(), "duel");
    // The connection and the greeting are both waiting in the socket already, so one serve() takes
    // them in, with no thread or delay.
    h.host.serve();
    ASSERT_TRUE(h.host.guestJoined());
    h.ask(2);
    // One readKey takes all of this: "x" and "p" are read and dropped, then the list is empty,
    // whenDone sends "m" over the socket, and the host finds it there.
    h.terminalKeys.keys = {"x", "p"};
    h.terminalKeys.whenDone = [&] { guest.key("m"); };
    EXPECT_EQ(h.keys.readKey(std::nullopt), "m");
    EXPECT_EQ(h.keys.lastPlayer(), 2);
    EXPECT_TRUE(h.terminalKeys.keys.empty());  // read, and dropped
}

TEST(DuelKeysTest, AtPlayer1sQuestionTheGuestsKeysAreDropped) {
    Hosted h;
    TestGuest guest(h.folder.sockets(), "duel");
    h.host.serve();
    h.ask(1);
    guest.key("c");
    h.terminalKeys.keys = {"a"};
    EXPECT_EQ(h.keys.readKey(std::nullopt), "a");
    EXPECT_EQ(h.keys.lastPlayer(), 1);
    // The guest's key, typed at a question not theirs, is gone by theirs.
    h.ask(2);
    // Had the "c" been kept, it would come out here ahead of the "b".
    h.terminalKeys.whenDone = [&] { guest.key("b"); };
    EXPECT_EQ(h.keys.readKey(std::nullopt), "b");
}

TEST(DuelKeysTest, AOnePlayerGameTakesNoKeyFromTheGuest) {
    Hosted h;
    h.state.playerCount = 1;
    // playerAsked gives 1 when playerCount is 1, whatever askedPlayer says, so the "m" does not
    // count and the host's "o" does.
    h.ask(2);  // the computer's turn, were it to ask
    TestGuest guest(h.folder.sockets(), "duel");
    guest.key("m");
    h.terminalKeys.keys = {"o"};
    EXPECT_EQ(h.keys.readKey(std::nullopt), "o");
    EXPECT_EQ(h.keys.lastPlayer(), 1);
}

TEST(DuelKeysTest, Player2sQuestionWaitsForThemToComeBackAndTheHostMayAnswer) {
    Hosted h;
    auto guest = std::make_unique<TestGuest>(h.folder.sockets(), "duel");
    h.host.serve();
    h.ask(2);
    guest.reset();  // killed
    std::unique_ptr<TestGuest> back;
    // This runs inside readKey, in the middle of the question, so the notice must be drawn before
    // the wait begins and not after it. The guest made here is held outside the lambda to stay
    // joined once it returns.
    h.terminalKeys.whenDone = [&] {
        // While they are away the question says so, on the message area's last row.
        EXPECT_EQ(h.terminal.shown.rowText(28).substr(0, 17), "Player 2 has left");
        back = std::make_unique<TestGuest>(h.folder.sockets(), "duel");
        back->key("a");
    };
    EXPECT_EQ(h.keys.readKey(std::nullopt), "a");
    EXPECT_EQ(h.keys.lastPlayer(), 2);
    // Back in the game: the screen is whole at once.
    h.display.present(h.terminal.shown);
    const std::vector<HostEvent> events = back->read();
    EXPECT_TRUE(hasEvent(events, HostEvent::Kind::Welcome));
    EXPECT_TRUE(hasEvent(events, HostEvent::Kind::Frame));
    // And away again, the host's key answers for them.
    back.reset();
    // The same key would be dropped if player 2 were joined. whenDone is used up by now, so a
    // dropped "o" would end in an exception.
    h.terminalKeys.keys = {"o"};
    EXPECT_EQ(h.keys.readKey(std::nullopt), "o");
    EXPECT_EQ(h.keys.lastPlayer(), 1);
}

TEST(DuelHostTest, ASecondPlayer2IsRefusedAndMayWatchInstead) {
    Hosted h;
    TestGuest first(h.folder.sockets(), "duel");
    // Served before the second program connects, so that there is no doubt which of them came
    // first.
    h.host.serve();
    TestGuest second(h.folder.sockets(), "duel");
    h.host.serve();
    std::vector<HostEvent> events = second.read();
    EXPECT_TRUE(hasEvent(events, HostEvent::Kind::Refused, "a player 2 is joined already"));
    EXPECT_TRUE(second.closedByHost());
    EXPECT_TRUE(h.host.guestJoined());
    const std::vector<std::string> notices = h.host.takeNotices();
    EXPECT_FALSE(notices.empty());
    TestGuest watcher(h.folder.sockets(), "duel", DuelRole::Watcher);
    h.host.serve();
    EXPECT_EQ(h.host.watchers(), 1);
    EXPECT_TRUE(hasEvent(watcher.read(), HostEvent::Kind::Welcome));
}

TEST(DuelHostTest, JunkAndOversizedMessagesEndOnlyTheirConnection) {
    Hosted h;
    TestGuest player(h.folder.sockets(), "duel");
    TestGuest junk(h.folder.sockets(), "duel", std::nullopt);
    junk.sendRaw("GET / HTTP/1.0\r\n\r\n");
    TestGuest oversized(h.folder.sockets(), "duel", DuelRole::Watcher);
    // A key message with length 0x4000, or 16384, and sequence number 2, as the greeting took 1.
    // Only 100 bytes of body follow, so the host must refuse on the length alone and not wait for
    // the rest. The list of characters keeps the zero bytes, where a plain literal would end at
    // the first.
    std::string head = {guest_message::kKey, 0x40, 0x00, 0, 0, 0, 2};
    oversized.sendRaw(head + std::string(100, 'k'));
    h.host.serve();
    EXPECT_TRUE(hasEvent(junk.read(), HostEvent::Kind::Refused, "too long"));
    // The watcher was let in by its greeting, so it gets a Goodbye; the junk came before any
    // greeting and is Refused.
    EXPECT_TRUE(hasEvent(oversized.read(), HostEvent::Kind::Goodbye, "too long"));
    EXPECT_TRUE(h.host.guestJoined());
    h.ask(2);
    h.terminalKeys.whenDone = [&] { player.key("p"); };
    EXPECT_EQ(h.keys.readKey(std::nullopt), "p");
}

TEST(DuelHostTest, ProgramsThatSayNothingCannotCrowdOutPlayer2) {
    Hosted h;
    // Held by pointer, as each TestGuest closes its descriptor when destroyed: a copy made while
    // the list grew would close a socket still in use.
    std::vector<std::unique_ptr<TestGuest>> silent;
    for (int i = 0; i < 8; ++i) silent.push_back(std::make_unique<TestGuest>(h.folder.sockets(), "duel", std::nullopt));
    h.host.serve();
    // While they are new, one more is turned away ...
    TestGuest early(h.folder.sockets(), "duel");
    h.host.serve();
    EXPECT_TRUE(hasEvent(early.read(), HostEvent::Kind::Refused, "too many programs"));
    // ... and once they have said nothing for long, the oldest makes way.
    h.clock.waitUntil(h.clock.now() + 6s);
    TestGuest player(h.folder.sockets(), "duel");
    h.host.serve();
    EXPECT_TRUE(hasEvent(player.read(), HostEvent::Kind::Welcome));
    EXPECT_TRUE(h.host.guestJoined());
    EXPECT_TRUE(hasEvent(silent.front()->read(), HostEvent::Kind::Refused, "it said nothing"));
}

TEST(DuelHostTest, AWatcherThatReadsNothingNeverHoldsTheGameUpAndGetsTheLatestScreen) {
    Hosted h;
    TestGuest watcher(h.folder.sockets(), "duel", DuelRole::Watcher);
    h.host.serve();
    Screen screen;
    for (int i = 0; i < 3000; ++i) {
        screen.clearRegion();
        screen.setColour(i % 16);
        // 1200 letters fill 15 rows, and the letter and colour change each time, so no frame is
        // small. 3000 of them come to over 3.6 million cells. Nothing reads in the meantime, and
        // this one thread does both sides, so a host that waited for room would hang here.
        screen.print("screen " + std::to_string(i) + std::string(1200, static_cast<char>('a' + i % 26)));
        h.display.present(screen);
    }
    // Read, and give the host its turn to send what waits, until nothing more comes.
    for (int round = 0; round < 50; ++round) {
        // Emptying the socket makes room for the next serve(). The events are ignored, since what
        // counts is the screen that read() brings up to date.
        watcher.read();
        h.host.serve();
    }
    watcher.read();
    // The last screen has i = 2999: colour 7 and the letter "j". The watcher may have missed
    // screens between, but must end on this one.
    for (int row = 1; row <= Screen::kRows; ++row) EXPECT_TRUE(watcher.screen().sameRow(row, screen)) << row;
}

TEST(DuelHostTest, TheHostLeavingTellsEveryProgramJoined) {
    auto h = std::make_unique<Hosted>();
    TestGuest player(h->folder.sockets(), "duel");
    TestGuest watcher(h->folder.sockets(), "duel", DuelRole::Watcher);
    h->host.serve();
    const std::string path = h->host.path();
    // Destroys the host while both guests are still connected. What it sent stays in their
    // sockets, so they can read the goodbye after it is gone.
    h.reset();
    for (TestGuest* guest : {&player, &watcher}) {
        EXPECT_TRUE(hasEvent(guest->read(), HostEvent::Kind::Goodbye, "the host has left the game"));
        EXPECT_TRUE(guest->closedByHost());
    }
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST(DuelHostTest, TheMainMenuSaysWhetherPlayer2IsJoined) {
    Hosted h;
    h.state.atMainMenu = true;
    Screen menu;
    menu.writeAt(3, 1, "0 - Exit game");
    h.display.present(menu);
    EXPECT_EQ(h.terminal.shown.rowText(28).substr(0, 32), "Player 2 joins with: zem --join ");
    TestGuest guest(h.folder.sockets(), "duel");
    h.host.serve();
    h.host.takeNotices();
    h.display.present(menu);
    EXPECT_EQ(h.terminal.shown.rowText(28).substr(0, 19), "Player 2 is joined ");
    // The line leaves the game's own text on that row alone.
    menu.writeAt(28, 10, "Press any key...");
    h.display.present(menu);
    EXPECT_EQ(h.terminal.shown.rowText(28).substr(0, 26), "Player 2 Press any key... ");
    // Away from the menu, the game's screen as it is.
    h.state.atMainMenu = false;
    h.display.present(menu);
    EXPECT_EQ(h.terminal.shown.rowText(28), menu.rowText(28));
}

TEST(DuelRecording, EachKeyKeepsItsPlayer) {
    // The last key has player 0, which is written with no player mark and must read back as 0.
    const RecordedKey keys[] = {{5us, false, "m", 1}, {6us, true, "a", 2}, {7us, false, "x", 0}};
    EXPECT_EQ(recordedKeyLine(keys[0]), "key 5 m p1\n");
    EXPECT_EQ(recordedKeyLine(keys[1]), "quick 6 a p2\n");
    std::string text = "zem-recording 1\nseed 1\ndata fnv1a64 0123456789abcdef\nfade 0\n";
    for (const RecordedKey& key : keys) text += recordedKeyLine(key);
    const Recording parsed = parseRecording(text + "end 3\n");
    RecordedKeyReader reader(parsed.keyLines);
    std::vector<RecordedKey> read;
    while (std::optional<RecordedKey> key = reader.next()) read.push_back(*key);
    EXPECT_EQ(read, std::vector<RecordedKey>(std::begin(keys), std::end(keys)));
    for (const char* bad : {"key 5 m p3\n", "key 5 m p2 \n", "key 5 m \n"}) {
        // The end line says 4, for the three good keys and the bad one, so that only the bad key
        // line is out of place.
        EXPECT_THROW(parseRecording(text + bad + "end 4\n"), DamagedRecording) << bad;
    }
}

}  // namespace
}  // namespace zem

namespace zem {
namespace {

TEST(DuelOptions, HostAndJoinTakeAGamesNameOrDuel) {
    struct Case {
        std::vector<std::string_view> arguments;
        std::optional<std::string> host;
        std::optional<std::string> join;
        bool watch = false;
    };
    // A word after --host or --join is its name unless it is an option itself: "--no-fade" leaves
    // the name at "duel". The order of --watch and --join makes no difference.
    const Case cases[] = {
        {{"--host"}, "duel", std::nullopt},
        {{"--host", "friday"}, "friday", std::nullopt},
        {{"--host=friday", "--seed", "3"}, "friday", std::nullopt},
        {{"--host", "--no-fade"}, "duel", std::nullopt},
        {{"--join"}, std::nullopt, "duel"},
        {{"--join", "friday", "--watch"}, std::nullopt, "friday", true},
        {{"--watch", "--join"}, std::nullopt, "duel", true},
    };
    for (const Case& c : cases) {
        const CommandLine line = parseCommandLine(c.arguments);
        EXPECT_EQ(line.action, CommandLine::Action::Play) << line.text;
        EXPECT_EQ(line.host, c.host);
        EXPECT_EQ(line.join, c.join);
        EXPECT_EQ(line.watch, c.watch);
    }
}

TEST(DuelOptions, WhatMakesNoSenseIsRefused) {
    // Some of these carry a name that is no plain file name, the others join options that do not
    // go together. parseCommandLine reports both by its action and does not throw.
    const std::vector<std::string_view> refused[] = {
        {"--host", "../etc"},     {"--join=a/b"},          {"--host", "--join"},
        {"--join", "--seed", "3"}, {"--join", "--record", "r"}, {"--join", "--dir", "d"},
        {"--host", "--replay", "r"}, {"--host", "--watch"},
    };
    for (const auto& arguments : refused) {
        const CommandLine line = parseCommandLine(arguments);
        EXPECT_EQ(line.action, CommandLine::Action::Refuse) << arguments.front() << " " << arguments.back();
    }
    EXPECT_NE(usageText().find("--host [NAME]"), std::string::npos);
    EXPECT_NE(usageText().find("--join [NAME]"), std::string::npos);
}

}  // namespace
}  // namespace zem
