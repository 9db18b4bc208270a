// Any bytes as a recording: the reader refuses it with a message whose text
// from the file is escaped (no control character in it), or reads it, and then what it read is written again as the same
// recording, and the replay's key source gives every key back in order on a
// clock that starts anywhere, to reads with and without deadlines taken
// from the input, never moving the clock back or past its end.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "app/recording.h"
#include "fuzz_support.h"

namespace {

// Time that jumps to every deadline at once, as a headless replay's does.
struct JumpingClock final : zem::Clock {
    explicit JumpingClock(zem::Micros start) : now_(start) {}
    zem::Micros now() override { return now_; }
    void waitUntil(zem::Micros deadline) override {
        if (deadline > now_) now_ = deadline;
    }
    zem::Micros now_;
};

void readBack(const zem::Recording& recording, std::uint64_t choices) {
    const auto keys = zem::keysOf(recording);
    if (keys.size() != recording.keyCount) zem::fuzz::finding("the key count differs from the keys read");
    zem::Recording again = recording;
    again.keyLines.clear();
    again.keyCount = 0;
    for (const zem::RecordedKey& key : keys) zem::addKey(again, key);
    const zem::Recording reread = zem::parseRecording(zem::recordingText(again));
    if (zem::keysOf(reread) != keys || reread.seed != recording.seed ||
        reread.dataChecksum != recording.dataChecksum || reread.fadeTitle != recording.fadeTitle) {
        zem::fuzz::finding("a recording written again reads differently");
    }

    // The clock starts early or late; every read waits, or gives a window.
    const zem::Micros start = (choices & 1) != 0 ? zem::Micros::max() - zem::Micros(choices >> 40) : zem::Micros{0};
    JumpingClock clock(start);
    zem::ReplayKeys replay(recording, clock);
    std::size_t given = 0;
    for (int read = 0; replay.unread() > 0 && read < 4 * static_cast<int>(keys.size()) + 4; ++read) {
        const zem::Micros before = clock.now();
        const bool window = ((choices >> (read % 60)) & 2) != 0;
        const zem::Micros room = zem::Micros(500'000);
        std::optional<zem::Micros> deadline;
        if (window) deadline = before > zem::Micros::max() - room ? zem::Micros::max() : before + room;
        const std::optional<std::string> key = replay.readKey(deadline);
        if (clock.now() < before) zem::fuzz::finding("the replay moved the clock back");
        if (!key) continue;
        if (given >= keys.size() || *key != keys[given].key) zem::fuzz::finding("a key came out of its order");
        if (window && !keys[given].quick) zem::fuzz::finding("a waited-for key fell into a window");
        ++given;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    zem::Recording recording;
    try {
        recording = zem::parseRecording(text);
    } catch (const zem::DamagedRecording& damage) {
        const std::string_view message = damage.what();
        for (const char c : message) {
            const auto byte = static_cast<unsigned char>(c);
            if (byte < 32 || byte == 127) zem::fuzz::finding("a refusal quotes a control character unescaped");
        }
        return 0;
    }
    readBack(recording, zem::fuzz::seedFrom(text));
    return 0;
}
