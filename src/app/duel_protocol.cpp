// The messages between a hosted game and its guests: putting them together,
// cutting a connection's bytes into them, and reading each side's messages
// in the order they must come.
#include "app/duel_protocol.h"

#include <algorithm>

namespace zem {

namespace {

// Both ends of the connection share this code. A sender builds a body, and MessageWriter puts a
// head of type, length and running number before it; the receiver's MessageReader joins arriving
// bytes, hands back whole messages and throws DuelFault on a wrong number or length. GuestMessages
// and HostMessages then check each message against what has come before on that connection and
// turn it into an event. Screens travel as differences from the last one sent, so frameBody and
// applyFrame must agree on the byte order, and both sides must hold the same earlier screen.
constexpr std::uint8_t kWholeFrame = 1;
// The highest palette level a frame may carry. The fault text in applyFrame spells this number
// out, so the two change together.
constexpr int kLevelTop = 63;
// A stretch of equal cells this short between two changes is sent along
// with them: cheaper than the head of a new stretch.
constexpr int kJoinedGap = 3;

// Highest byte first: 300 in two bytes goes out as 1, 44. Bits above the asked width are dropped,
// so the value must fit.
void putNumber(std::string& out, std::uint64_t value, int bytes) {
    for (int i = bytes - 1; i >= 0; --i) out += static_cast<char>((value >> (8 * i)) & 0xff);
}

std::uint32_t readNumber(std::string_view bytes, std::size_t at, int count) {
    std::uint32_t value = 0;
    // The cast to unsigned char keeps a byte of 128 or more from being widened as a negative
    // number and spoiling the higher bits. The caller makes sure that `at + count` lies inside the
    // bytes.
    for (int i = 0; i < count; ++i) value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

// Unchecked: the caller has tested the size first.
unsigned byteAt(std::string_view bytes, std::size_t at) { return static_cast<unsigned char>(bytes[at]); }

// Whether a byte names one of the roles a guest can have.
bool namesARole(unsigned byte) {
    return byte == static_cast<unsigned>(DuelRole::Player) || byte == static_cast<unsigned>(DuelRole::Watcher);
}

bool printable(std::string_view text) {
    // The same range reasonBody lets through, so a reason built there passes here.
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= 32 && c <= 126; });
}

// Reads a frame's body from its front, refusing to read past its end.
class BodyReader {
public:
    explicit BodyReader(std::string_view body) : body_(body) {}
    bool atEnd() const { return at_ >= body_.size(); }
    unsigned byte() {
        need(1);
        return byteAt(body_, at_++);
    }
    // The part returned points into the body and holds only as long as the body does.
    std::string_view bytes(std::size_t count) {
        need(count);
        const std::string_view part = body_.substr(at_, count);
        at_ += count;
        return part;
    }

private:
    void need(std::size_t count) const {
        // `at_` moves only after this check and so never passes the size; the subtraction cannot
        // wrap round.
        if (body_.size() - at_ < count) throw DuelFault("the host sent a frame that ends early");
    }
    std::string_view body_;
    std::size_t at_ = 0;
};

// `what` ends the sentence of the fault. Both bounds are allowed values.
unsigned within(unsigned value, unsigned low, unsigned high, const char* what) {
    if (value < low || value > high) throw DuelFault(std::string("the host sent a frame with ") + what);
    return value;
}

// One stretch of changed cells of a row: from `first` to `last` (0-based).
void putStretch(std::string& out, const std::array<Screen::Cell, Screen::kColumns>& cells, int row, int first,
                int last) {
    // Row, first column and length, then the characters, then the colours as pairs of colour and
    // run length. Three cells from `first` 9 in row 5, \"AB\" in colour 7 and \"C\" in 14, give 5,
    // 10, 3, A, B, C, 7, 2, 14, 1. Columns are 1-based on the wire.
    out += static_cast<char>(row);
    out += static_cast<char>(first + 1);
    out += static_cast<char>(last - first + 1);
    for (int c = first; c <= last; ++c) out += cells[static_cast<std::size_t>(c)].ch;
    for (int c = first; c <= last;) {
        const std::uint8_t colour = cells[static_cast<std::size_t>(c)].colour;
        // The runs of a stretch add up to exactly its length, which is how applyFrame knows where
        // the next stretch begins.
        int end = c + 1;
        while (end <= last && cells[static_cast<std::size_t>(end)].colour == colour) ++end;
        out += static_cast<char>(colour);
        out += static_cast<char>(end - c);
        c = end;
    }
}

void putRowChanges(std::string& out, const Screen& before, const Screen& after, int row, bool whole) {
    if (!whole && after.sameRow(row, before)) return;
    const auto now = after.rowCells(row);
    const auto was = before.rowCells(row);
    const Screen::Cell blank{};
    const auto differs = [&](int c) {
        const auto i = static_cast<std::size_t>(c);
        // A whole frame is drawn on a screen that was just reset, so only cells unlike a default
        // one need sending. This holds as long as Screen::reset() leaves default cells.
        return whole ? now[i] != blank : now[i] != was[i];
    };
    for (int c = 0; c < Screen::kColumns; ++c) {
        if (!differs(c)) continue;
        int last = c;
        // `next - last` is one more than the equal cells between them. With a gap of 3, changes in
        // cells 10 and 14 go out as one stretch, while 10 and 15 make two. `last` moves with every
        // change found, so a stretch can grow to the row's end.
        for (int next = c + 1; next < Screen::kColumns && next - last <= kJoinedGap + 1; ++next) {
            if (differs(next)) last = next;
        }
        putStretch(out, now, row, c, last);
        // The cells up to `last` are sent; the loop's own step goes on to the one after.
        c = last;
    }
}

}  // namespace

// Each message takes the next number, so a connection needs one writer of its own and its messages
// must be sent in the order they were made. The length has two bytes: a body may have at most
// 65535.
std::string MessageWriter::message(std::uint8_t type, std::string_view body) {
    std::string out;
    out.reserve(kDuelHeadSize + body.size());
    out += static_cast<char>(type);
    putNumber(out, body.size(), 2);
    putNumber(out, ++sequence_, 4);
    out.append(body);
    return out;
}

// Returns one message, or nothing until more bytes are fed. `start_` marks where the unread bytes
// begin; taking a message only moves it, and the buffer is shortened once no whole message is
// left.
std::optional<Message> MessageReader::next() {
    const std::string_view waiting = std::string_view(buffer_).substr(start_);
    if (waiting.size() < kDuelHeadSize) {
        // What is left is moved to the front, so the buffer holds one message at most.
        buffer_.erase(0, start_);
        start_ = 0;
        return std::nullopt;
    }
    const std::size_t length = readNumber(waiting, 1, 2);
    // Judged from the head alone, before the body has come, so an overlong message is never
    // gathered.
    if (length > largest_) throw DuelFault("a message is too long (" + std::to_string(length) + " bytes)");
    const std::uint32_t sequence = readNumber(waiting, 3, 4);
    if (sequence != expected_) throw DuelFault("a message came out of order");
    if (waiting.size() < kDuelHeadSize + length) {
        buffer_.erase(0, start_);
        start_ = 0;
        return std::nullopt;
    }
    // Counted only once the message is complete: a head whose body is still on its way is read and
    // checked again at the next call.
    ++expected_;
    Message message{static_cast<std::uint8_t>(waiting[0]), std::string(waiting.substr(kDuelHeadSize, length))};
    start_ += kDuelHeadSize + length;
    return message;
}

// ---------------------------------------------------------------------------

std::string helloBody(DuelRole role) {
    std::string body(kDuelGreeting);
    body += static_cast<char>(kDuelVersion);
    body += static_cast<char>(role);
    return body;
}

std::string welcomeBody(DuelRole role) {
    std::string body;
    body += static_cast<char>(kDuelVersion);
    body += static_cast<char>(role);
    return body;
}

std::string reasonBody(std::string_view reason) {
    std::string body;
    // Cut and cleaned here because HostMessages takes a longer or unprintable reason for damage.
    for (char c : reason.substr(0, kLongestReason)) body += c >= 32 && c <= 126 ? c : '?';
    return body;
}

// Six bytes come first in every frame: the kind, the cursor's row and column and three palette
// levels. A frame in which only the cursor moved is just those six. With `whole`, `before` has no
// influence on the result.
std::string frameBody(const Screen& before, const Screen& after, bool whole) {
    std::string body;
    body += static_cast<char>(whole ? kWholeFrame : 0);
    body += static_cast<char>(after.row());
    body += static_cast<char>(after.column());
    const Rgb palette = after.palette15();
    for (int level : {palette.red, palette.green, palette.blue}) body += static_cast<char>(level);
    for (int row = 1; row <= Screen::kRows; ++row) putRowChanges(body, before, after, row, whole);
    return body;
}

// ---------------------------------------------------------------------------

void GuestMessages::countMessage(Micros now) {
    if (lastCount_) {
        const double seconds = static_cast<double>((now - *lastCount_).count()) / 1e6;
        // The allowance refills with time up to kGuestBurst, and each message costs one. After
        // 500,000 microseconds half of kGuestMessagesPerSecond is added. A clock that went
        // backwards adds nothing.
        allowance_ = std::min<double>(kGuestBurst, allowance_ + std::max(0.0, seconds) * kGuestMessagesPerSecond);
    }
    lastCount_ = now;
    if (allowance_ < 1.0) throw DuelFault("the guest sent messages too fast");
    allowance_ -= 1.0;
}

GuestEvent GuestMessages::event(const Message& message) {
    // A goodbye is final: whatever follows it on the connection is a fault.
    if (left_) throw DuelFault("the guest sent a message after saying goodbye");
    GuestEvent event;
    switch (message.type) {
        case guest_message::kHello: {
            if (greeted_) throw DuelFault("the guest said hello twice");
            const std::string_view body = message.body;
            // The exact size is tested first, since the version and role bytes are then read
            // without a check.
            if (body.size() != kDuelGreeting.size() + 2 || !body.starts_with(kDuelGreeting)) {
                throw DuelFault("the guest is no zem (its greeting is unknown)");
            }
            if (byteAt(body, kDuelGreeting.size()) != kDuelVersion) {
                throw DuelFault("the guest speaks another version of the duel (" +
                                std::to_string(byteAt(body, kDuelGreeting.size())) + ", this game " +
                                std::to_string(kDuelVersion) + ")");
            }
            const unsigned role = byteAt(body, kDuelGreeting.size() + 1);
            if (!namesARole(role)) {
                throw DuelFault("the guest asked for an unknown role");
            }
            greeted_ = true;
            event.kind = GuestEvent::Kind::Hello;
            event.role = static_cast<DuelRole>(role);
            return event;
        }
        case guest_message::kKey:
            if (!greeted_) throw DuelFault("the guest sent a key before its greeting");
            // An empty key is refused too, so a Key event always carries at least one byte.
            if (message.body.empty() || message.body.size() > kLongestKey) {
                throw DuelFault("the guest sent a key of " + std::to_string(message.body.size()) + " bytes");
            }
            event.kind = GuestEvent::Kind::Key;
            event.key = message.body;
            return event;
        case guest_message::kBye:
            if (!message.body.empty()) throw DuelFault("the guest's goodbye is damaged");
            left_ = true;
            event.kind = GuestEvent::Kind::Bye;
            return event;
        default: throw DuelFault("the guest sent a message of unknown type " + std::to_string(message.type));
    }
}

// Events go straight into the caller's list, so those read before a fault are still there when it
// is thrown; DuelHost::readFrom relies on this. All messages of one call share `now`, so the
// allowance refills at most once for them.
void GuestMessages::takeInto(std::string_view bytes, Micros now, std::vector<GuestEvent>& events) {
    reader_.feed(bytes);
    while (std::optional<Message> message = reader_.next()) {
        countMessage(now);
        events.push_back(event(*message));
    }
}

// Unlike takeInto, a fault here loses the events read before it.
std::vector<GuestEvent> GuestMessages::take(std::string_view bytes, Micros now) {
    std::vector<GuestEvent> events;
    takeInto(bytes, now, events);
    return events;
}

// ---------------------------------------------------------------------------

void HostMessages::applyFrame(std::string_view body) {
    BodyReader in(body);
    const unsigned flags = in.byte();
    if ((flags & ~static_cast<unsigned>(kWholeFrame)) != 0) throw DuelFault("the host sent a frame of unknown kind");
    // The frame is drawn on a copy that replaces `screen_` only at the end, so a fault halfway
    // leaves the earlier screen untouched.
    Screen next = screen_;
    if ((flags & kWholeFrame) != 0) next.reset();
    const int cursorRow = static_cast<int>(within(in.byte(), 1, Screen::kRows, "the cursor off the screen"));
    const int cursorColumn = static_cast<int>(within(in.byte(), 1, Screen::kColumns, "the cursor off the screen"));
    Rgb palette;
    for (int* level : {&palette.red, &palette.green, &palette.blue}) {
        *level = static_cast<int>(within(in.byte(), 0, kLevelTop, "a colour level beyond 63"));
    }
    while (!in.atEnd()) {
        const int row = static_cast<int>(within(in.byte(), 1, Screen::kRows, "a row off the screen"));
        const int column = static_cast<int>(within(in.byte(), 1, Screen::kColumns, "a column off the screen"));
        // Cells from this column to the row's end, itself included: the last column leaves 1.
        const auto left = static_cast<unsigned>(Screen::kColumns - column + 1);
        const unsigned length = within(in.byte(), 1, left, "cells past the end of a row");
        const std::string_view text = in.bytes(length);
        for (unsigned done = 0; done < length;) {
            const unsigned colour = within(in.byte(), 0, 15, "a colour beyond 15");
            // At least 1, so the loop moves on, and at most what is left, so the runs end exactly
            // with the text.
            const unsigned count = within(in.byte(), 1, length - done, "colours for more cells than it sent");
            next.setColour(static_cast<int>(colour));
            next.writeAt(row, column + static_cast<int>(done), text.substr(done, count));
            done += count;
        }
    }
    // Pen and cursor are set after the cells, so that the drawing cannot leave them elsewhere.
    next.setColour(Screen::kLightGrey);
    next.locate(cursorRow, cursorColumn);
    next.setPalette15(palette);
    screen_ = next;
}

HostEvent HostMessages::event(const Message& message) {
    if (ended_) throw DuelFault("the host sent a message after its last");
    HostEvent event;
    // Taken before the switch: true until a welcome has been accepted.
    const bool first = !welcomed_;
    switch (message.type) {
        case host_message::kWelcome: {
            if (!first) throw DuelFault("the host welcomed twice");
            if (message.body.size() != 2 || byteAt(message.body, 0) != kDuelVersion) {
                throw DuelFault("the host speaks another version of the duel");
            }
            const unsigned role = byteAt(message.body, 1);
            if (!namesARole(role)) {
                throw DuelFault("the host granted an unknown role");
            }
            welcomed_ = true;
            event.kind = HostEvent::Kind::Welcome;
            event.role = static_cast<DuelRole>(role);
            return event;
        }
        case host_message::kRefused:
        case host_message::kGoodbye:
            if (message.body.size() > kLongestReason || !printable(message.body)) {
                throw DuelFault("the host's last message is damaged");
            }
            // A refusal answers a hello; once welcomed, the host ends with a goodbye instead.
            if (message.type == host_message::kRefused && !first) throw DuelFault("the host refused after a welcome");
            ended_ = true;
            event.kind = message.type == host_message::kRefused ? HostEvent::Kind::Refused : HostEvent::Kind::Goodbye;
            event.reason = message.body;
            return event;
        case host_message::kFrame:
            if (first) throw DuelFault("the host sent a screen before its welcome");
            applyFrame(message.body);
            // The event carries no screen; the result is in `screen_`. When one call takes several
            // frames, it holds the last by the time the events are returned.
            event.kind = HostEvent::Kind::Frame;
            return event;
        default: throw DuelFault("the host sent a message of unknown type " + std::to_string(message.type));
    }
}

std::vector<HostEvent> HostMessages::take(std::string_view bytes) {
    reader_.feed(bytes);
    std::vector<HostEvent> events;
    while (std::optional<Message> message = reader_.next()) events.push_back(event(*message));
    return events;
}

}  // namespace zem
