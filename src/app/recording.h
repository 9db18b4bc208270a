#pragma once
// Recorded games: the seed, the data file's checksum and every key the game
// read, each with the time since the one before. A recording wraps the key
// source the game is given; the game's rules never know of it.
//
// The file is text, one item a line, its version in the first:
//
//   zem-recording 1
//   seed 1234
//   data fnv1a64 3b2e7d0c5a1f9e88
//   fade 1
//   key 1520000 m          a key the game waited for, 1.52 s after the last
//   quick 120000 a         a key read inside a short window (a second key
//                          within half a second, a quick Tab)
//   end 2                  the game ended, having read 2 keys
//
// Times are microseconds of the game's clock. A key is written byte for
// byte: a printable character other than "\" as itself, "\\" for "\", and
// "\xHH" for every other byte (blanks, control keys, the NUL of extended
// keys, UTF-8 and whole pastes), so any key goes through unchanged.
//
// A hosted game's keys name their player after the key: "key 1520000 m p2"
// (p1 the host's terminal, p2 the guest's).

#include <cstdint>
#include <cstdio>
#include <functional>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "console/platform.h"

namespace zem {

inline constexpr std::string_view kRecordingVersionLine = "zem-recording 1";
// A recording is read whole and kept as its text while it plays, its keys
// read one by one as the game asks for them, so a replay holds little more
// than the file. A game of many hours (some fifteen bytes a key) stays far
// below this.
inline constexpr std::size_t kLargestRecording = 4 * 1024 * 1024;
// The longest a recording may run, all its gaps added up: far beyond any
// game, and leaving the game's clock ample range for the waits it adds on top.
inline constexpr Micros kLongestRecordedTime{std::numeric_limits<Micros::rep>::max() / 4};

std::uint64_t fnv1a64(std::string_view bytes);
std::string checksumText(std::uint64_t checksum);  // 16 hex digits

std::string escapedKey(std::string_view key);
// The key a text written by escapedKey stands for; nullopt for a broken escape.
std::optional<std::string> unescapedKey(std::string_view text);

struct RecordedKey {
    Micros gap{0};       // since the previous key (or the start of the game)
    bool quick = false;  // read inside a short window, not waited for
    std::string key;
    int player = 0;  // 1 or 2 in a hosted game: whose terminal typed it; 0 unsaid
    bool operator==(const RecordedKey&) const = default;
};

struct Recording {
    std::uint64_t seed = 0;
    std::string dataChecksum;  // as checksumText writes it
    bool fadeTitle = true;
    std::string keyLines;  // every key line, each checked, as written
    std::size_t keyCount = 0;
};

std::string recordingHeader(const Recording& recording);
std::string recordedKeyLine(const RecordedKey& key);
std::string recordingEnd(std::size_t keyCount);

// Adds a key to a recording made in code.
void addKey(Recording& recording, const RecordedKey& key);
// The whole text of a recording, as a file holds it.
std::string recordingText(const Recording& recording);

// The keys of checked key lines, one at a time.
class RecordedKeyReader {
public:
    explicit RecordedKeyReader(std::string_view keyLines) : lines_(keyLines) {}
    // The next key; nothing after the last.
    std::optional<RecordedKey> next();

private:
    std::string_view lines_;
};

// Every key of a recording at once (for a test or a short recording).
std::vector<RecordedKey> keysOf(const Recording& recording);

// A recording file that cannot be read as one: the message names the line.
class DamagedRecording : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The whole text of a recording; throws DamagedRecording for any line out
// of place, a key line without a key, gaps that add up to more than
// kLongestRecordedTime, and a recording without its end (a truncated file).
// Text quoted from the file in a message is escaped.
Recording parseRecording(std::string text);

// Writes every key the inner source gives the game to a file as it comes,
// timed by the game's clock. Each line is flushed, so a game that stops on
// a fault keeps what it played.
class RecordingKeys final : public KeySource {
public:
    RecordingKeys(KeySource& inner, Clock& clock, std::FILE* file);
    std::optional<std::string> readKey(std::optional<Micros> deadline) override;
    void discardWaiting() override { inner_.discardWaiting(); }
    // Writes the end line; returns false when the file took a write badly.
    bool finish();
    // Each key recorded names the player the given query says typed it.
    void namePlayers(std::function<int()> playerOfKey) { playerOfKey_ = std::move(playerOfKey); }

private:
    KeySource& inner_;
    Clock& clock_;
    std::FILE* file_;
    Micros last_;
    std::size_t count_ = 0;
    bool written_ = true;
    std::function<int()> playerOfKey_;
};

// The game waited for a key the recording does not hold, or the game ended
// with recorded keys unread: the rules now play differently from the game
// that was recorded.
class ReplayParted : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Gives the game the recorded keys at their recorded times on `clock`: a
// waited-for key once the game waits and the time has come; a quick key to
// the short window it was read in (and nothing to a window that saw none).
// Keys typed ahead and thrown away were never recorded, so nothing is
// thrown away here.
class ReplayKeys : public KeySource {
public:
    // The recording must outlive the key source: its keys are read from it
    // as they are played.
    ReplayKeys(const Recording& recording, Clock& clock);
    std::optional<std::string> readKey(std::optional<Micros> deadline) override;
    void discardWaiting() override {}
    std::size_t unread() const { return count_ - given_; }

protected:
    // Lets the time pass until `moment`, at every read, even one whose
    // moment has come (the watched replay stops here when the watcher
    // presses a key).
    virtual void waitUntil(Micros moment) { clock_.waitUntil(moment); }

private:
    // The next key, read from the recording when first needed.
    const RecordedKey* upcoming();

    RecordedKeyReader reader_;
    std::optional<RecordedKey> upcoming_;
    Clock& clock_;
    std::size_t count_;
    std::size_t given_ = 0;
    Micros last_;
};

}  // namespace zem
