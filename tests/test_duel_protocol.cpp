// The messages between a hosted game and its guests: screens come across
// whole and as changes, and anything out of place, oversized or too fast
// ends the connection with a reason.
#include <gtest/gtest.h>

#include <random>

#include "app/duel_protocol.h"

namespace zem {
namespace {

using namespace std::chrono_literals;

// The writer comes by reference because it numbers its messages: all the messages of one
// connection must go through the same one, in the order they are sent.
std::string hostMessage(MessageWriter& writer, std::uint8_t type, std::string_view body) {
    return writer.message(type, body);
}

// A screen of random cells, cursor and palette.
Screen randomScreen(std::mt19937& random, int changes) {
    Screen screen;
    for (int i = 0; i < changes; ++i) {
        screen.setColour(static_cast<int>(random() % 16));
        // The letter may be any byte, zero and control characters included. The language leaves
        // open which argument is worked out first, so one seed can give different screens with
        // different compilers; the tests must hold for any of them.
        const std::string text(1 + random() % 12, static_cast<char>(random() % 256));
        screen.writeAt(static_cast<int>(1 + random() % 30), static_cast<int>(1 + random() % 80), text);
    }
    screen.locate(static_cast<int>(1 + random() % 30), static_cast<int>(1 + random() % 80));
    screen.setPalette15({static_cast<int>(random() % 64), static_cast<int>(random() % 64),
                         static_cast<int>(random() % 64)});
    return screen;
}

// Compares cells, cursor and palette, all of which a frame carries. A failed ASSERT ends this
// function only, so the caller goes on.
void expectSameScreen(const Screen& a, const Screen& b) {
    for (int row = 1; row <= Screen::kRows; ++row) ASSERT_TRUE(a.sameRow(row, b)) << "row " << row;
    EXPECT_EQ(a.row(), b.row());
    EXPECT_EQ(a.column(), b.column());
    EXPECT_EQ(a.palette15(), b.palette15());
}

TEST(DuelProtocol, AGuestShowsEveryScreenTheHostSentWholeOrAsChanges) {
    std::mt19937 random(7);
    MessageWriter writer;
    HostMessages guest;
    std::string bytes = hostMessage(writer, host_message::kWelcome, welcomeBody(DuelRole::Player));
    Screen before;
    Screen first = randomScreen(random, 40);
    bytes += hostMessage(writer, host_message::kFrame, frameBody(before, first, true));
    std::vector<Screen> screens{first};
    for (int i = 0; i < 30; ++i) {
        Screen next = screens.back();
        // With i % 5 at 0 this is a blank screen with a new cursor and palette, so some steps wipe
        // rows and do not write to them.
        Screen changed = randomScreen(random, i % 5);
        // The step grows with i: at i = 0 each row is replaced, at i = 6 only rows 1, 8, 15, 22
        // and 29. The frames thus range from nearly whole screens to a few rows.
        for (int row = 1; row <= Screen::kRows; row += 1 + i % 7) {
            // Some rows of the one, some of the other.
            const auto cells = changed.rowCells(row);
            for (int c = 0; c < Screen::kColumns; ++c) {
                // writeAt uses the colour set last, so the colour comes first. The cells count
                // from 0, the screen's columns from 1.
                next.setColour(cells[static_cast<std::size_t>(c)].colour);
                next.writeAt(row, c + 1, std::string(1, cells[static_cast<std::size_t>(c)].ch));
            }
        }
        next.locate(changed.row(), changed.column());
        next.setPalette15(changed.palette15());
        // The changes are worked out against the screen sent just before, which is what the guest
        // shows by then. Adding next to the list first would compare it with itself and send no
        // changes.
        bytes += hostMessage(writer, host_message::kFrame, frameBody(screens.back(), next, false));
        screens.push_back(next);
    }
    // The same bytes whole and cut anywhere give the same screens.
    std::size_t frames = 0;
    for (std::size_t cut = 0; cut < bytes.size();) {
        // Pieces run from 1 to 97 bytes, starting with 1, 2, 4 and 8, so cuts fall inside the
        // heads of messages as well as their bodies.
        const std::size_t piece = std::min<std::size_t>(1 + cut % 97, bytes.size() - cut);
        for (const HostEvent& event : guest.take(std::string_view(bytes).substr(cut, piece))) {
            if (event.kind == HostEvent::Kind::Frame) ++frames;
        }
        // One piece may complete several frames, so the guest is compared with the latest. After a
        // piece that completes none it must still show the earlier screen, with nothing of the
        // half-read frame.
        if (frames > 0) expectSameScreen(guest.screen(), screens[frames - 1]);
        cut += piece;
    }
    EXPECT_EQ(frames, screens.size());
}

TEST(DuelProtocol, AScreenThatDidNotChangeSendsOnlyItsHead) {
    Screen screen;
    screen.writeAt(5, 5, "Player 1");
    // The six bytes are the whole-or-changes mark, the cursor's row and column, and the three
    // palette values.
    EXPECT_EQ(frameBody(screen, screen, false).size(), 6u);
    // One changed letter is one short stretch.
    Screen next = screen;
    next.writeAt(5, 12, "2");
    // "Player 1" starts in column 5, so its digit is in column 12. The stretch takes 3 bytes for
    // row, column and length, 1 for the letter, and 2 for a colour and the number of cells it
    // covers: 12 bytes in all.
    EXPECT_EQ(frameBody(screen, next, false).size(), 6u + 3 + 1 + 2);
}

// Guest bytes that end the connection, with a word of the reason.
struct GuestFault {
    const char* what;
    std::string bytes;
    const char* reason;
};

std::string guestMessages(std::initializer_list<std::pair<std::uint8_t, std::string>> messages) {
    MessageWriter writer;
    std::string bytes;
    for (const auto& [type, body] : messages) bytes += writer.message(type, body);
    return bytes;
}

// Builds a head alone, so a test can state a length or number that MessageWriter would not give.
// High bytes come first: a length of 513 is sent as 2, 1.
std::string rawHead(std::uint8_t type, std::uint16_t length, std::uint32_t sequence) {
    std::string head;
    head += static_cast<char>(type);
    head += static_cast<char>(length >> 8);
    head += static_cast<char>(length & 0xff);
    for (int i = 3; i >= 0; --i) head += static_cast<char>((sequence >> (8 * i)) & 0xff);
    return head;
}

TEST(DuelProtocol, AGuestOutOfPlaceIsEndedWithItsReason) {
    const std::string hello = helloBody(DuelRole::Player);
    std::string otherVersion = hello;
    // The version is the byte right after the greeting, and the role follows it.
    otherVersion[kDuelGreeting.size()] = 9;
    // The junk fails by its length: "G" is read as the type and "ET" as 0x4554, or 17748 bytes.
    // The oversized head comes with no body, so it must be refused before the body arrives. A
    // first message numbered 2 is out of order because numbers start at 1.
    const GuestFault faults[] = {
        {"junk", "GET / HTTP/1.0\r\n\r\n", "too long"},
        {"oversized", rawHead(guest_message::kKey, 513, 1), "too long"},
        {"out of order", rawHead(guest_message::kHello, 0, 2), "out of order"},
        {"a key first", guestMessages({{guest_message::kKey, "m"}}), "before its greeting"},
        {"two hellos", guestMessages({{guest_message::kHello, hello}, {guest_message::kHello, hello}}), "twice"},
        {"another game", guestMessages({{guest_message::kHello, "zem-dual\x01\x01"}}), "no zem"},
        {"another version", guestMessages({{guest_message::kHello, otherVersion}}), "another version"},
        {"unknown role", guestMessages({{guest_message::kHello, "zem-duel\x01\x07"}}), "unknown role"},
        {"empty key", guestMessages({{guest_message::kHello, hello}, {guest_message::kKey, ""}}), "of 0 bytes"},
        {"long key",
         guestMessages({{guest_message::kHello, hello}, {guest_message::kKey, std::string(257, 'a')}}),
         "of 257 bytes"},
        {"unknown type", guestMessages({{guest_message::kHello, hello}, {9, ""}}), "unknown type"},
        {"after goodbye",
         guestMessages({{guest_message::kHello, hello}, {guest_message::kBye, ""}, {guest_message::kKey, "m"}}),
         "after saying goodbye"},
    };
    for (const GuestFault& fault : faults) {
        // A new reader for each fault, so that no greeting or sequence number carries over from
        // the one before.
        GuestMessages reader;
        try {
            reader.take(fault.bytes, 0us);
            ADD_FAILURE() << fault.what << ": taken";
        } catch (const DuelFault& error) {
            EXPECT_NE(std::string(error.what()).find(fault.reason), std::string::npos)
                << fault.what << ": " << error.what();
        }
    }
}

TEST(DuelProtocol, KeysComeInOrderAndTooManyAtOnceEndTheGuest) {
    MessageWriter writer;
    GuestMessages reader;
    std::string bytes = writer.message(guest_message::kHello, helloBody(DuelRole::Player));
    for (char key : std::string("mbc")) bytes += writer.message(guest_message::kKey, std::string(1, key));
    const std::vector<GuestEvent> events = reader.take(bytes, 0us);
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[0].kind, GuestEvent::Kind::Hello);
    EXPECT_EQ(events[3].key, "c");
    // A steady hundred a second goes on for ever; a flood does not.
    Micros now = 0us;
    // Ten seconds of keys, 10 ms apart. Each take() is given its own time, from which the reader
    // can tell a steady pace from a flood.
    for (int i = 0; i < 1000; ++i) {
        now += 10ms;
        EXPECT_EQ(reader.take(writer.message(guest_message::kKey, "a"), now).size(), 1u);
    }
    std::string flood;
    // All of these come at the same moment, so no time passes to allow more. One key over the
    // burst is too many however much of it was left.
    for (int i = 0; i < kGuestBurst + 1; ++i) flood += writer.message(guest_message::kKey, "a");
    EXPECT_THROW(reader.take(flood, now), DuelFault);
}

TEST(DuelProtocol, AHostOutOfPlaceEndsTheGuestAndKeepsItsScreen) {
    const std::string welcome = welcomeBody(DuelRole::Player);
    Screen blank;
    const std::string frame = frameBody(blank, blank, true);
    // The frame before the run is valid by itself, so the run is the only fault. A run is row,
    // column, length, the letters, then pairs of a colour and a count of cells.
    const auto withRun = [&](std::string run) { return frame + run; };
    struct HostFault {
        const char* what;
        std::vector<std::pair<std::uint8_t, std::string>> messages;
        const char* reason;
    };
    const HostFault faults[] = {
        {"a screen first", {{host_message::kFrame, frame}}, "before its welcome"},
        {"two welcomes", {{host_message::kWelcome, welcome}, {host_message::kWelcome, welcome}}, "twice"},
        {"row 0", {{host_message::kWelcome, welcome}, {host_message::kFrame, withRun({0, 1, 1, 'a', 7, 1})}}, "row"},
        {"row 31", {{host_message::kWelcome, welcome}, {host_message::kFrame, withRun({31, 1, 1, 'a', 7, 1})}}, "row"},
        {"past the row",
         {{host_message::kWelcome, welcome}, {host_message::kFrame, withRun({1, 80, 2, 'a', 'b', 7, 2})}},
         "past the end"},
        {"colours short", {{host_message::kWelcome, welcome}, {host_message::kFrame, withRun({1, 1, 2, 'a', 'b'})}},
         "ends early"},
        {"colours over",
         {{host_message::kWelcome, welcome}, {host_message::kFrame, withRun({1, 1, 2, 'a', 'b', 7, 3})}},
         "more cells"},
        {"colour 16", {{host_message::kWelcome, welcome}, {host_message::kFrame, withRun({1, 1, 1, 'a', 16, 1})}},
         "beyond 15"},
        {"palette 64",
         {{host_message::kWelcome, welcome}, {host_message::kFrame, std::string{0, 1, 1, 64, 0, 0}}},
         "beyond 63"},
        {"cursor off", {{host_message::kWelcome, welcome}, {host_message::kFrame, std::string{0, 31, 1, 0, 0, 0}}},
         "cursor"},
        {"unreadable goodbye", {{host_message::kWelcome, welcome}, {host_message::kGoodbye, "bye\x1b[2J"}}, "damaged"},
        {"refused late", {{host_message::kWelcome, welcome}, {host_message::kRefused, "no"}}, "after a welcome"},
    };
    for (const HostFault& fault : faults) {
        MessageWriter writer;
        std::string bytes;
        for (const auto& [type, body] : fault.messages) bytes += writer.message(type, body);
        HostMessages guest;
        try {
            guest.take(bytes);
            ADD_FAILURE() << fault.what << ": taken";
        } catch (const DuelFault& error) {
            EXPECT_NE(std::string(error.what()).find(fault.reason), std::string::npos)
                << fault.what << ": " << error.what();
        }
        // A bad frame must leave no trace. In "colours over" the letters come before the wrong
        // count, so a reader that drew as it went would already show "ab" here.
        expectSameScreen(guest.screen(), blank);
    }
}

TEST(DuelProtocol, AReasonIsPrintableAndBounded) {
    // The escape and the line's end each become "?", while the printable "[2J" stays, so a reason
    // can be shown without steering the terminal.
    EXPECT_EQ(reasonBody("a\x1b[2Jb\n"), "a?[2Jb?");
    // A longer text is cut to the limit exactly, not refused.
    EXPECT_EQ(reasonBody(std::string(500, 'x')).size(), kLongestReason);
}

}  // namespace
}  // namespace zem
