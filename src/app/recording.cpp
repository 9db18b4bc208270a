// How a recorded game is written and read: the header, one escaped line a
// key with its gap, the end line, and the key sources that record and replay.
#include "app/recording.h"

#include <algorithm>
#include <charconv>

#include "console/escaped.h"

namespace zem {

namespace {

// Writes a game down as lines of text while it is played, and later feeds those lines back as if
// they were typed. RecordingKeys passes on the keys of another source and appends a line for each,
// with the time since the one before. parseRecording checks a whole file at once but keeps its key
// lines as text, which ReplayKeys then decodes one at a time through RecordedKeyReader. Key lines
// are written by recordedKeyLine and read by readKeyLine, so a change of their format has to be
// made in both.
constexpr char kHexDigits[] = "0123456789abcdef";

bool lowerHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }

// Takes capitals too, although escapedKey writes small letters, so a key escape edited by hand as
// \x1B still reads. The checksum goes by the stricter lowerHexDigit.
std::optional<int> hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return std::nullopt;
}

// Plain decimal digits that fit; no sign, blank or base.
template <typename Number>
std::optional<Number> wholeNumber(std::string_view text) {
    Number value{};
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    // from_chars accepts a minus for signed numbers, so "-5" as a gap is refused only by the sign
    // test. The test for empty text comes first because `text[0]` needs a character.
    if (text.empty() || error != std::errc{} || stop != end || text[0] == '-' || text[0] == '+') return std::nullopt;
    return value;
}

// Cuts a line into its word and the rest after one blank.
std::pair<std::string_view, std::string_view> firstWord(std::string_view line) {
    const std::size_t blank = line.find(' ');
    if (blank == std::string_view::npos) return {line, {}};
    return {line.substr(0, blank), line.substr(blank + 1)};
}

// Reads a recording line by line, naming the line of every fault.
class RecordingReader {
public:
    // Only a view is kept: the text must stay unchanged until the last line has been read.
    explicit RecordingReader(std::string_view text) : text_(text) {}

    bool atEnd() const { return position_ >= text_.size(); }
    std::size_t position() const { return position_; }

    std::string_view nextLine() {
        if (atEnd()) throw DamagedRecording("the recording ends early (after line " + std::to_string(line_) + ")");
        ++line_;
        const std::size_t newline = text_.find('\n', position_);
        if (newline == std::string_view::npos) {
            // Even the last line needs its line end. Without this rule a file cut off inside a
            // line could pass with a shortened key or count.
            throw DamagedRecording("the recording ends early, inside line " + std::to_string(line_));
        }
        const std::string_view line = text_.substr(position_, newline - position_);
        position_ = newline + 1;
        return line;
    }

    // The value of a line "WORD VALUE".
    std::string_view valueOf(std::string_view word) {
        const auto [found, value] = firstWord(nextLine());
        if (found != word) fault("'" + std::string(word) + "' expected");
        return value;
    }

    [[noreturn]] void fault(const std::string& what) const {
        throw DamagedRecording("line " + std::to_string(line_) + " of the recording is damaged: " + what);
    }

private:
    std::string_view text_;
    std::size_t position_ = 0;
    int line_ = 0;
};

// Text of the file in a message: a NUL or a control character in it shows
// as an escape instead of cutting the message or acting on the terminal.
std::string quotedText(std::string_view text) { return "'" + escapedText(text) + "'"; }

// A key line's key and gap, or the reason it is damaged.
struct KeyLine {
    // Either the key is set and `fault` is empty, or the key is missing and `fault` says why.
    std::optional<RecordedKey> key;
    std::string fault;
};

KeyLine readKeyLine(std::string_view word, std::string_view rest) {
    const auto [gapText, keyAndPlayer] = firstWord(rest);
    const auto [keyText, playerText] = firstWord(keyAndPlayer);
    int player = 0;
    if (playerText == "p1" || playerText == "p2") {
        player = playerText == "p1" ? 1 : 2;
    } else if (!playerText.empty() || keyAndPlayer.ends_with(' ')) {
        // firstWord gives an empty player both for "a" and for "a " with a blank after it; the
        // look at the last character is what refuses the second.
        return {std::nullopt, "the player " + quotedText(playerText) + " is neither p1 nor p2"};
    }
    const std::optional<std::int64_t> gap = wholeNumber<std::int64_t>(gapText);
    if (!gap) return {std::nullopt, "the time " + quotedText(gapText) + " is no whole number of microseconds"};
    // No terminal gives a key of no bytes.
    if (keyText.empty()) return {std::nullopt, "the line holds no key"};
    std::optional<std::string> text = unescapedKey(keyText);
    if (!text) return {std::nullopt, "the key " + quotedText(keyText) + " holds a broken escape"};
    // Any word other than "quick" counts as an ordinary key here; parseRecording has checked the
    // word before it calls.
    return {RecordedKey{Micros{*gap}, word == "quick", std::move(*text), player}, {}};
}

// Cuts the next line off `lines` (without its line end).
std::string_view takeLine(std::string_view& lines) {
    const std::size_t newline = lines.find('\n');
    const std::string_view line = lines.substr(0, newline);
    // Without a line end, `newline + 1` would wrap round to 0 and nothing would be cut off, so a
    // caller looping until the text is empty would never stop.
    lines.remove_prefix(newline == std::string_view::npos ? lines.size() : newline + 1);
    return line;
}

}  // namespace

std::uint64_t fnv1a64(std::string_view bytes) {
    std::uint64_t hash = 0xcbf29ce484222325ULL;
    for (const char c : bytes) {
        // Where char is signed, a byte of 128 or more would otherwise widen to a negative number
        // and flip the upper bits of the hash.
        hash ^= static_cast<unsigned char>(c);
        hash *= 0x100000001b3ULL;
    }
    return hash;
}

std::string checksumText(std::uint64_t checksum) {
    std::string text(16, '0');
    // Fills in from the last digit backwards and keeps the leading zeros, since parseRecording
    // insists on 16 digits: 0x1f becomes fourteen zeros and "1f".
    for (std::size_t i = 16; i-- > 0; checksum >>= 4) text[i] = kHexDigits[checksum & 0xf];
    return text;
}

std::string escapedKey(std::string_view key) {
    std::string text;
    for (const char c : key) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\\') {
            text += "\\\\";
        } else if (byte > 32 && byte < 127) {
            text += c;
        } else {
            // A blank becomes \x20 and Escape, byte 27, becomes \x1b (27 is 1 * 16 + 11). As
            // blanks and line ends are escaped, a key cannot break up the line it stands on.
            text += "\\x";
            text += kHexDigits[byte >> 4];
            text += kHexDigits[byte & 0xf];
        }
    }
    return text;
}

std::optional<std::string> unescapedKey(std::string_view text) {
    std::string key;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte <= 32 || byte >= 127) return std::nullopt;
        if (text[i] != '\\') {
            key += text[i];
        } else if (i + 1 < text.size() && text[i + 1] == '\\') {
            key += '\\';
            ++i;
        } else if (i + 3 < text.size() && text[i + 1] == 'x' && hexValue(text[i + 2]) && hexValue(text[i + 3])) {
            key += static_cast<char>(*hexValue(text[i + 2]) * 16 + *hexValue(text[i + 3]));
            i += 3;
        } else {
            return std::nullopt;
        }
    }
    return key;
}

std::string recordingHeader(const Recording& recording) {
    return std::string(kRecordingVersionLine) + "\nseed " + std::to_string(recording.seed) + "\ndata fnv1a64 " +
           recording.dataChecksum + "\nfade " + (recording.fadeTitle ? "1" : "0") + "\n";
}

std::string recordedKeyLine(const RecordedKey& key) {
    // Player 0 means that nobody was named, and the line then ends with the key. A full line reads
    // "quick 250 \x1b p2".
    const std::string player = key.player == 0 ? "" : " p" + std::to_string(key.player);
    return std::string(key.quick ? "quick " : "key ") + std::to_string(key.gap.count()) + " " + escapedKey(key.key) +
           player + "\n";
}

std::string recordingEnd(std::size_t keyCount) { return "end " + std::to_string(keyCount) + "\n"; }

void addKey(Recording& recording, const RecordedKey& key) {
    recording.keyLines += recordedKeyLine(key);
    ++recording.keyCount;
}

std::string recordingText(const Recording& recording) {
    return recordingHeader(recording) + recording.keyLines + recordingEnd(recording.keyCount);
}

std::optional<RecordedKey> RecordedKeyReader::next() {
    if (lines_.empty()) return std::nullopt;
    const auto [word, rest] = firstWord(takeLine(lines_));
    // A damaged line gives nullopt, just as the end does. That is enough for lines parseRecording
    // has checked or addKey has written.
    return readKeyLine(word, rest).key;
}

std::vector<RecordedKey> keysOf(const Recording& recording) {
    std::vector<RecordedKey> keys;
    RecordedKeyReader reader(recording.keyLines);
    while (std::optional<RecordedKey> key = reader.next()) keys.push_back(std::move(*key));
    return keys;
}

Recording parseRecording(std::string text) {
    RecordingReader reader(text);
    if (reader.nextLine() != kRecordingVersionLine) {
        reader.fault("not a recording of this game's version ('" + std::string(kRecordingVersionLine) + "' expected)");
    }
    Recording recording;
    const std::optional<std::uint64_t> seed = wholeNumber<std::uint64_t>(reader.valueOf("seed"));
    if (!seed) reader.fault("the seed is no whole number");
    recording.seed = *seed;
    const auto [kind, checksum] = firstWord(reader.valueOf("data"));
    // Compared as checksumText writes it: another way of writing the same
    // number would read as another data file.
    const bool hex = std::all_of(checksum.begin(), checksum.end(), lowerHexDigit);
    if (kind != "fnv1a64" || checksum.size() != 16 || !hex) {
        reader.fault("the data file's checksum is unreadable (fnv1a64 and 16 lower-case hex digits expected)");
    }
    recording.dataChecksum = std::string(checksum);
    const std::string_view fade = reader.valueOf("fade");
    if (fade != "0" && fade != "1") reader.fault("fade is 0 or 1");
    recording.fadeTitle = fade == "1";
    const std::size_t keysFrom = reader.position();
    std::size_t keysTo = keysFrom;
    Micros played{0};
    for (;;) {
        // Noted before the line is read, so that the end line itself stays out of the kept key
        // lines.
        const std::size_t lineFrom = reader.position();
        const auto [word, rest] = firstWord(reader.nextLine());
        if (word == "key" || word == "quick") {
            const KeyLine line = readKeyLine(word, rest);
            if (!line.key) reader.fault(line.fault);
            // Compares with what is left instead of adding first, because a huge gap could
            // overflow the sum. Were the limit 1000 with 900 played, a gap of 100 would pass and
            // 101 be refused.
            if (line.key->gap > kLongestRecordedTime - played) {
                reader.fault("the time " + std::to_string(line.key->gap.count()) +
                             " takes the recording past the longest a game can run (" +
                             std::to_string(kLongestRecordedTime.count()) + " microseconds)");
            }
            played += line.key->gap;
            ++recording.keyCount;
        } else if (word == "end") {
            // A count that cannot be read is nullopt, which equals no number, so it is refused
            // here as well.
            if (wholeNumber<std::size_t>(rest) != recording.keyCount) {
                reader.fault("it counts " + quotedText(rest) + " keys where the recording holds " +
                             std::to_string(recording.keyCount));
            }
            keysTo = lineFrom;
            break;
        } else {
            reader.fault("'key', 'quick' or 'end' expected");
        }
    }
    if (!reader.atEnd()) {
        reader.nextLine();
        reader.fault("nothing may follow the end");
    }
    // The key lines are kept in the text's own storage, without a copy.
    text.erase(keysTo);
    // The tail had to go first: both positions count from the start of the whole text, and cutting
    // the front would shift `keysTo`. Views into `text` no longer hold from here on.
    text.erase(0, keysFrom);
    recording.keyLines = std::move(text);
    return recording;
}

RecordingKeys::RecordingKeys(KeySource& inner, Clock& clock, std::FILE* file)
    : inner_(inner), clock_(clock), file_(file), last_(clock.now()) {}

std::optional<std::string> RecordingKeys::readKey(std::optional<Micros> deadline) {
    std::optional<std::string> key = inner_.readKey(deadline);
    // A wait that ran out leaves no line and does not move `last_`, so its time goes into the next
    // key's gap: nothing by 500, then a key at 800, is written as 800.
    if (!key) return key;
    const Micros now = clock_.now();
    const int player = playerOfKey_ ? playerOfKey_() : 0;
    const std::string line = recordedKeyLine(RecordedKey{now - last_, deadline.has_value(), *key, player});
    last_ = now;
    ++count_;
    // `written_` stands last so that the line is still tried after an earlier failure, while one
    // failure keeps the result false for good. Flushing after each key hands it to the system even
    // if the program is stopped later.
    written_ = std::fputs(line.c_str(), file_) >= 0 && std::fflush(file_) == 0 && written_;
    return key;
}

bool RecordingKeys::finish() {
    // To be called once, after the last key: parseRecording refuses anything behind the end line.
    written_ = std::fputs(recordingEnd(count_).c_str(), file_) >= 0 && std::fflush(file_) == 0 && written_;
    return written_;
}

ReplayKeys::ReplayKeys(const Recording& recording, Clock& clock)
    : reader_(recording.keyLines), clock_(clock), count_(recording.keyCount), last_(clock.now()) {}

const RecordedKey* ReplayKeys::upcoming() {
    // The decoded key is held until it is handed out, so a wait that ends without a key does not
    // lose it.
    if (!upcoming_ && given_ < count_) upcoming_ = reader_.next();
    return upcoming_ ? &*upcoming_ : nullptr;
}

std::optional<std::string> ReplayKeys::readKey(std::optional<Micros> deadline) {
    const RecordedKey* next = upcoming();
    if (next == nullptr && !deadline) throw ReplayParted("the game waits for a key after the last one recorded");
    const Micros now = clock_.now();
    if (deadline && (next == nullptr || !next->quick)) {
        // The next key was not read under a deadline, so in the recorded game this wait ran out.
        // It runs out here too, and the key stays for a later call.
        waitUntil(std::max(now, *deadline));
        return std::nullopt;
    }
    // There is a key by now: without one, the call has already thrown or returned. `next` points
    // into `upcoming_` and must not be used after the reset.
    RecordedKey key = std::move(*upcoming_);
    upcoming_.reset();
    ++given_;
    // The gaps were checked to add up within the clock's range; a clock that
    // starts late still never runs past its end.
    const Micros latest = Micros::max();
    last_ = key.gap > latest - last_ ? latest : last_ + key.gap;
    // Keys are due by the recorded times, not by when the last one was really handed out, so
    // delays do not add up: with gaps of 100 and 100 and the first taken at 130, the second is due
    // at 200, not 230.
    Micros arrival = std::max(now, last_);
    // A key read under a deadline must not come after it: due at 90 with a deadline of 80, it is
    // given at 80.
    if (deadline) arrival = std::min(arrival, std::max(now, *deadline));
    waitUntil(arrival);
    return std::move(key.key);
}

}  // namespace zem
