// The hosted game reading a guest's messages: bytes in chunks of any size at
// any pace. The reading either gives events a game can take (a greeting
// first and once, keys of 1 to 256 bytes, a goodbye last) or ends the
// connection with a reason; it never holds more than one message's bytes.
//
// The input is a list of steps: a step byte (how long since the last chunk,
// and the chunk's length), then the chunk's bytes.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "app/duel_protocol.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    zem::GuestMessages reader;
    zem::Micros now{0};
    bool greeted = false;
    bool left = false;
    for (std::size_t at = 0; at < input.size();) {
        const auto step = static_cast<unsigned char>(input[at++]);
        now += zem::Micros{(step >> 4) * 2'000};
        const std::size_t length = std::min<std::size_t>((step & 15) * 4 + 1, input.size() - at);
        const std::string_view chunk = input.substr(at, length);
        at += length;
        try {
            for (const zem::GuestEvent& event : reader.take(chunk, now)) {
                if (left) zem::fuzz::finding("an event after the guest's goodbye");
                switch (event.kind) {
                    case zem::GuestEvent::Kind::Hello:
                        if (greeted) zem::fuzz::finding("a second greeting taken");
                        greeted = true;
                        break;
                    case zem::GuestEvent::Kind::Key:
                        if (!greeted) zem::fuzz::finding("a key taken before the greeting");
                        if (event.key.empty() || event.key.size() > zem::kLongestKey) {
                            zem::fuzz::finding("a key of a length no guest may send");
                        }
                        break;
                    case zem::GuestEvent::Kind::Bye: left = true; break;
                }
            }
        } catch (const zem::DuelFault& fault) {
            if (std::string_view(fault.what()).empty()) zem::fuzz::finding("a connection ended without a reason");
            return 0;  // the connection is over
        }
        if (greeted != reader.greeted()) zem::fuzz::finding("the greeting seen and the reader's disagree");
    }
    return 0;
}
