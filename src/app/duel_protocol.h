#pragma once
// What a hosted game and the programs joined to it say to each other over
// their socket. Everything a socket brings in is untrusted: every message
// has a type, a length and a sequence number, is bounded in size, and
// either side ends the connection at the first message out of place.
//
// A message: its type (1 byte), the length of what follows the head
// (2 bytes), its sequence number (4 bytes, from 1, one more each message),
// then that many bytes. Numbers are big-endian.
//
// From a guest: Hello ("zem-duel", the version, the role asked for: a
// player or a watcher), then Key (the key's bytes, 1 to kLongestKey) or Bye.
// From the host: Welcome (the version, the role granted) or Refused (why),
// then Frame (what changed on the screen) and at the end Goodbye (why).
//
// A frame: flags (1: whole, the screen starts blank), the cursor's row and
// column, palette entry 15's red, green and blue, then stretches of cells:
// row, column, length, the characters, and their colours as pairs of a
// colour and a count.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "console/platform.h"
#include "console/screen.h"

namespace zem {

inline constexpr std::uint8_t kDuelVersion = 1;
inline constexpr std::string_view kDuelGreeting = "zem-duel";
inline constexpr std::size_t kDuelHeadSize = 7;
// The longest key a guest sends (a paste is one key: longer ones stay home).
inline constexpr std::size_t kLongestKey = 256;
// The largest message body each side takes: a guest's are short, the
// host's largest is a whole screen.
inline constexpr std::size_t kLargestGuestMessage = 512;
inline constexpr std::size_t kLargestHostMessage = 16384;
// The longest text of a refusal or a goodbye.
inline constexpr std::size_t kLongestReason = 200;
// A guest may send this many messages at once, and this many a second after.
inline constexpr int kGuestBurst = 200;
inline constexpr int kGuestMessagesPerSecond = 100;

enum class DuelRole : std::uint8_t { Player = 1, Watcher = 2 };

namespace guest_message {
inline constexpr std::uint8_t kHello = 1;
inline constexpr std::uint8_t kKey = 2;
inline constexpr std::uint8_t kBye = 3;
}  // namespace guest_message
namespace host_message {
inline constexpr std::uint8_t kWelcome = 1;
inline constexpr std::uint8_t kRefused = 2;
inline constexpr std::uint8_t kFrame = 3;
inline constexpr std::uint8_t kGoodbye = 4;
}  // namespace host_message

// A connection broken off: the message says why, in words for both sides.
class DuelFault : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Puts messages together, numbering them.
class MessageWriter {
public:
    std::string message(std::uint8_t type, std::string_view body);

private:
    std::uint32_t sequence_ = 0;
};

struct Message {
    std::uint8_t type = 0;
    std::string body;
};

// Cuts the bytes of a connection into messages, checking every head: the
// length within the bound, the sequence number the next one. Holds at most
// one unfinished message.
class MessageReader {
public:
    explicit MessageReader(std::size_t largestBody) : largest_(largestBody) {}
    void feed(std::string_view bytes) { buffer_.append(bytes); }
    // The next whole message, or nullopt until its bytes have come; throws
    // DuelFault for a head out of place.
    std::optional<Message> next();

private:
    std::size_t largest_;
    std::string buffer_;
    std::size_t start_ = 0;
    std::uint32_t expected_ = 1;
};

// ---------------------------------------------------------------------------
// The host's side: what a guest said.

struct GuestEvent {
    enum class Kind { Hello, Key, Bye };
    Kind kind = Kind::Key;
    DuelRole role = DuelRole::Player;  // of a Hello
    std::string key;                   // of a Key
};

// Reads one guest's messages in order: a Hello first and once, then keys,
// no faster than the bound; throws DuelFault at anything else.
class GuestMessages {
public:
    // The events in the bytes, at the time given (for the bound on speed).
    std::vector<GuestEvent> take(std::string_view bytes, Micros now);
    // The same into `events`, which keeps the events before a fault.
    void takeInto(std::string_view bytes, Micros now, std::vector<GuestEvent>& events);
    bool greeted() const { return greeted_; }

private:
    void countMessage(Micros now);
    GuestEvent event(const Message& message);

    MessageReader reader_{kLargestGuestMessage};
    bool greeted_ = false;
    bool left_ = false;
    double allowance_ = kGuestBurst;
    std::optional<Micros> lastCount_;
};

std::string helloBody(DuelRole role);
std::string welcomeBody(DuelRole role);
// A reason as a message carries it: printable, within its bound.
std::string reasonBody(std::string_view reason);

// What changed from `before` to `after`, as a frame's body; `whole` sends
// every cell that is not blank, for a screen that starts blank.
std::string frameBody(const Screen& before, const Screen& after, bool whole);

// ---------------------------------------------------------------------------
// A guest's side: what the host said.

struct HostEvent {
    enum class Kind { Welcome, Refused, Frame, Goodbye };
    Kind kind = Kind::Frame;
    DuelRole role = DuelRole::Player;  // of a Welcome
    std::string reason;                // of a refusal or a goodbye
};

// Reads the host's messages in order, a Welcome or a refusal first, and
// applies every frame to the screen kept here; throws DuelFault at a
// message out of place, leaving the screen as the last whole frame left it.
class HostMessages {
public:
    std::vector<HostEvent> take(std::string_view bytes);
    const Screen& screen() const { return screen_; }

private:
    HostEvent event(const Message& message);
    void applyFrame(std::string_view body);

    MessageReader reader_{kLargestHostMessage};
    Screen screen_;
    bool welcomed_ = false;
    bool ended_ = false;
};

}  // namespace zem
