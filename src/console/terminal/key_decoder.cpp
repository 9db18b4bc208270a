// The terminal's bytes decoded into keys: UTF-8 characters, escape sequences
// with their PC codes, Alt keys and pastes; mouse, focus and palette reports
// are no keys.
#include "console/terminal/key_decoder.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <utility>
#include <vector>

#include "console/platform.h"

namespace zem {

namespace {

constexpr char kEsc = '\x1b';
constexpr std::string_view kPasteStart = "\x1b[200~";
constexpr std::string_view kPasteEnd = "\x1b[201~";
// Longer than any sequence a keyboard sends: a run of parameter bytes that
// long is not a key, and is taken as one whole so the input stays in step.
constexpr std::size_t kLongestSequence = 64;
constexpr std::size_t kLongestReport = 512;

std::string extended(unsigned char code) { return std::string(1, '\0') + static_cast<char>(code); }

// A sequence without a PC code still gets an extended key of its own: its
// second byte lies above every PC code, picked by the sequence's bytes.
std::string otherKey(std::string_view bytes) {
    std::uint32_t hash = 2166136261u;
    for (const char byte : bytes) hash = (hash ^ static_cast<unsigned char>(byte)) * 16777619u;
    constexpr unsigned kFirstFree = 0xa7;
    constexpr unsigned kLastFree = 0xfe;  // 0xff is the paste
    return extended(static_cast<unsigned char>(kFirstFree + hash % (kLastFree - kFirstFree + 1)));
}

// The keys of a PC keyboard that terminals send as sequences.
enum class Named { Up, Down, Left, Right, Home, End, PageUp, PageDown, Insert, Delete, Centre, F1 };
enum Modifier { kPlain, kShift, kCtrl, kAlt };

// PC extended codes by modifier: plain, Shift, Ctrl, Alt (0: none).
struct PcCodes {
    unsigned char code[4];
};
constexpr PcCodes kNamedCodes[] = {
    {{'H', 'H', 0x8d, 0x98}}, {{'P', 'P', 0x91, 0xa0}}, {{'K', 'K', 0x73, 0x9b}}, {{'M', 'M', 0x74, 0x9d}},
    {{'G', 'G', 0x77, 0x97}}, {{'O', 'O', 0x75, 0x9f}}, {{'I', 'I', 0x84, 0x99}}, {{'Q', 'Q', 0x76, 0xa1}},
    {{'R', 'R', 0x92, 0xa2}}, {{'S', 'S', 0x93, 0xa3}}, {{'L', 'L', 0x8f, 0}},
};

// F1 to F10 run on in steps of one; F11 and F12 have codes apart.
unsigned char functionKeyCode(int number, Modifier modifier) {
    if (number >= 1 && number <= 10) {
        constexpr unsigned char kFirst[] = {0x3b, 0x54, 0x5e, 0x68};
        return static_cast<unsigned char>(kFirst[modifier] + number - 1);
    }
    constexpr unsigned char kEleven[] = {0x85, 0x87, 0x89, 0x8b};
    constexpr unsigned char kTwelve[] = {0x86, 0x88, 0x8a, 0x8c};
    if (number == 11) return kEleven[modifier];
    if (number == 12) return kTwelve[modifier];
    return 0;
}

// xterm's modifier parameter: 1 + (1 Shift, 2 Alt, 4 Ctrl). Ctrl outranks
// Alt, Alt outranks Shift, as a PC keyboard has one code for each key.
Modifier modifierOf(int parameter) {
    const int bits = std::max(parameter - 1, 0);
    if (bits & 4) return kCtrl;
    if (bits & 2) return kAlt;
    if (bits & 1) return kShift;
    return kPlain;
}

std::string namedKey(Named named, Modifier modifier, std::string_view bytes) {
    const unsigned char code = kNamedCodes[static_cast<int>(named)].code[modifier];
    return code != 0 ? extended(code) : otherKey(bytes);
}

std::string functionKey(int number, Modifier modifier, std::string_view bytes) {
    const unsigned char code = functionKeyCode(number, modifier);
    return code != 0 ? extended(code) : otherKey(bytes);
}

// Alt with a letter or a digit has the PC's code; any other Alt key one of its own.
std::string altKey(unsigned char byte, std::string_view bytes) {
    static constexpr std::string_view kRows[] = {"QWERTYUIOP", "ASDFGHJKL", "ZXCVBNM"};
    static constexpr unsigned char kRowStart[] = {0x10, 0x1e, 0x2c};
    const unsigned char upper = byte >= 'a' && byte <= 'z' ? static_cast<unsigned char>(byte - 32) : byte;
    for (int row = 0; row < 3; ++row) {
        const std::size_t at = kRows[row].find(static_cast<char>(upper));
        if (at != std::string_view::npos) return extended(static_cast<unsigned char>(kRowStart[row] + at));
    }
    if (byte >= '1' && byte <= '9') return extended(static_cast<unsigned char>(0x78 + byte - '1'));
    switch (byte) {
        case '0': return extended(0x81);
        case '-': return extended(0x82);
        case '=': return extended(0x83);
        case 127:
        case '\b': return extended(0x0e);
        case '\r':
        case '\n': return extended(0x1c);
        case '\t': return extended(0xa5);
        case kEsc: return extended(0x01);
        default: return otherKey(bytes);
    }
}

// A key that is one byte below 128.
std::string byteKey(unsigned char byte) {
    switch (byte) {
        case '\r':
        case '\n': return keys::kEnter;
        case '\b':
        case 127: return keys::kBackspace;
        case 0: return extended(0x03);  // Ctrl+Space; a NUL alone would read as half a key
        default: return std::string(1, static_cast<char>(byte));
    }
}

// How many bytes the UTF-8 character led by `lead` takes; 0 for no lead byte.
std::size_t utf8Length(unsigned char lead) {
    if (lead >= 0xc2 && lead <= 0xdf) return 2;
    if (lead >= 0xe0 && lead <= 0xef) return 3;
    if (lead >= 0xf0 && lead <= 0xf4) return 4;
    return 0;
}

bool isContinuation(unsigned char byte) { return (byte & 0xc0) == 0x80; }

std::vector<int> numbersOf(std::string_view parameters) {
    std::vector<int> numbers;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = std::min(parameters.find(';', start), parameters.size());
        int value = 0;
        std::from_chars(parameters.data() + start, parameters.data() + end, value);
        numbers.push_back(value);
        if (end >= parameters.size()) break;
        start = end + 1;
    }
    return numbers;
}

// The key a finished CSI sequence stands for; empty for a report.
// The cursor keys end both kinds of sequence with the same letter.
std::optional<Named> cursorKey(char final) {
    switch (final) {
        case 'A': return Named::Up;
        case 'B': return Named::Down;
        case 'C': return Named::Right;
        case 'D': return Named::Left;
        case 'H': return Named::Home;
        case 'F': return Named::End;
        case 'E': return Named::Centre;
        default: return std::nullopt;
    }
}

std::optional<std::string> csiKey(std::string_view parameters, char final, std::string_view bytes) {
    const bool privateMarker = !parameters.empty() && parameters.front() >= '<' && parameters.front() <= '?';
    // SGR mouse reports and answers to terminal queries are not keys.
    if (privateMarker) return std::nullopt;
    const std::vector<int> numbers = numbersOf(parameters);
    if (final == 'M' && numbers.size() == 3) return std::nullopt;                   // urxvt mouse
    if ((final == 'I' || final == 'O') && parameters.empty()) return std::nullopt;  // focus
    const Modifier modifier = modifierOf(numbers.size() >= 2 ? numbers[1] : 1);
    const int first = numbers[0];
    if (const auto named = cursorKey(final)) return namedKey(*named, modifier, bytes);
    switch (final) {
        case 'Z': return extended(0x0f);  // Shift+Tab
        case 'P':
        case 'Q':
        case 'R':
        case 'S':
            if (first <= 1) return functionKey(final - 'P' + 1, modifier, bytes);
            return otherKey(bytes);
        case '~': break;
        default: return otherKey(bytes);
    }
    switch (first) {
        case 1:
        case 7: return namedKey(Named::Home, modifier, bytes);
        case 2: return namedKey(Named::Insert, modifier, bytes);
        case 3: return namedKey(Named::Delete, modifier, bytes);
        case 4:
        case 8: return namedKey(Named::End, modifier, bytes);
        case 5: return namedKey(Named::PageUp, modifier, bytes);
        case 6: return namedKey(Named::PageDown, modifier, bytes);
        default: break;
    }
    // F1 to F12 as 11 to 15, 17 to 21, 23 and 24.
    static constexpr int kFunctionNumbers[] = {11, 12, 13, 14, 15, 17, 18, 19, 20, 21, 23, 24};
    const int* found = std::find(std::begin(kFunctionNumbers), std::end(kFunctionNumbers), first);
    if (found != std::end(kFunctionNumbers)) {
        return functionKey(static_cast<int>(found - std::begin(kFunctionNumbers)) + 1, modifier, bytes);
    }
    return otherKey(bytes);
}

// Esc O and one byte: the cursor and function keys in application mode, and
// the numeric keypad, whose keys are the characters printed on them.
std::string ss3Key(std::string_view parameters, char final, std::string_view bytes) {
    const Modifier modifier = modifierOf(parameters.empty() ? 1 : numbersOf(parameters).back());
    if (const auto named = cursorKey(final)) return namedKey(*named, modifier, bytes);
    switch (final) {
        case 'P':
        case 'Q':
        case 'R':
        case 'S': return functionKey(final - 'P' + 1, modifier, bytes);
        case 'M': return keys::kEnter;
        default: break;
    }
    // rxvt's Ctrl+arrows.
    static constexpr Named kRxvtArrows[] = {Named::Up, Named::Down, Named::Right, Named::Left};
    if (final >= 'a' && final <= 'd') return namedKey(kRxvtArrows[final - 'a'], kCtrl, bytes);
    if (final >= 'j' && final <= 'y' && parameters.empty()) return std::string(1, static_cast<char>(final - 'j' + '*'));
    return otherKey(bytes);
}

bool isParameter(unsigned char byte) { return byte >= 0x30 && byte <= 0x3f; }
bool isIntermediate(unsigned char byte) { return byte >= 0x20 && byte <= 0x2f; }
bool isFinal(unsigned char byte) { return byte >= 0x40 && byte <= 0x7e; }

}  // namespace

void KeyDecoder::feed(std::string_view bytes) {
    held_.append(bytes);
    decode();
}

std::optional<std::string> KeyDecoder::next() {
    if (keys_.empty()) return std::nullopt;
    std::string key = std::move(keys_.front());
    keys_.pop_front();
    return key;
}

bool KeyDecoder::waitingForMore() const { return !held_.empty() && !inPaste_; }

void KeyDecoder::expire() {
    if (held_.empty() || inPaste_) return;
    // What is held is one unfinished key; taken whole, as it came.
    std::string key;
    if (held_ == "\x1b") {
        key = std::string(1, kEsc);
    } else if (held_ == "\x1b\x1b") {
        key = altKey(kEsc, held_);
    } else if (held_.size() == 2 && held_[0] == kEsc) {
        key = altKey(static_cast<unsigned char>(held_[1]), held_);  // Alt+[ or Alt+O
    } else {
        key = otherKey(held_);
    }
    held_.clear();
    keys_.push_back(std::move(key));
}

void KeyDecoder::endPaste() {
    if (!inPaste_) return;
    inPaste_ = false;
    held_.clear();
    if (!std::exchange(dropPaste_, false)) keys_.push_back(keys::kPaste);
    decode();
}

void KeyDecoder::discard() {
    keys_.clear();
    if (inPaste_) dropPaste_ = true;
}

// Inside a paste only its end matters; the text between is dropped as it
// comes, so that a paste of any length takes no memory.
bool KeyDecoder::takePaste() {
    const std::size_t end = held_.find(kPasteEnd);
    if (end == std::string::npos) {
        // Keep what could be the first bytes of the end.
        const std::size_t keep = std::min(held_.size(), kPasteEnd.size() - 1);
        held_.erase(0, held_.size() - keep);
        return false;
    }
    held_.erase(0, end + kPasteEnd.size());
    inPaste_ = false;
    if (!std::exchange(dropPaste_, false)) keys_.push_back(keys::kPaste);
    return true;
}

void KeyDecoder::decode() {
    for (;;) {
        if (inPaste_ && !takePaste()) return;
        if (held_.empty()) return;
        if (held_.starts_with(kPasteStart)) {
            held_.erase(0, kPasteStart.size());
            inPaste_ = true;
            continue;
        }
        Parsed parsed = parse(held_);
        if (parsed.kind == Kind::Incomplete) return;
        if (parsed.kind == Kind::Key) keys_.push_back(std::move(parsed.key));
        if (parsed.kind == Kind::Nothing && held_[0] == kEsc && held_.size() > 1 && held_[1] == ']') {
            readReport(std::string_view(held_).substr(2, parsed.length - 2));
        }
        held_.erase(0, parsed.length);
    }
}

KeyDecoder::Parsed KeyDecoder::parse(std::string_view bytes) const {
    const auto lead = static_cast<unsigned char>(bytes[0]);
    if (lead == static_cast<unsigned char>(kEsc)) return parseEscape(bytes);
    if (lead < 0x80) return {Kind::Key, 1, byteKey(lead)};
    const std::size_t length = utf8Length(lead);
    // A byte that starts no character (a terminal set to another code) is a key alone.
    if (length == 0) return {Kind::Key, 1, otherKey(bytes.substr(0, 1))};
    for (std::size_t i = 1; i < length; ++i) {
        if (i >= bytes.size()) return {Kind::Incomplete, 0, {}};
        if (!isContinuation(static_cast<unsigned char>(bytes[i]))) return {Kind::Key, 1, otherKey(bytes.substr(0, 1))};
    }
    return {Kind::Key, length, otherKey(bytes.substr(0, length))};
}

KeyDecoder::Parsed KeyDecoder::parseEscape(std::string_view bytes) const {
    if (bytes.size() < 2) return {Kind::Incomplete, 0, {}};
    const auto second = static_cast<unsigned char>(bytes[1]);
    if (second == ']' && expectReport_) return parseReport(bytes);
    if (second == kEsc) {
        // Esc Esc: Alt with Esc, or Alt with the sequence that follows.
        if (bytes.size() < 3) return {Kind::Incomplete, 0, {}};
        if (bytes[2] != '[' && bytes[2] != 'O') return {Kind::Key, 2, altKey(second, bytes.substr(0, 2))};
        Parsed inner = parseEscape(bytes.substr(1));
        if (inner.kind != Kind::Key) return {inner.kind, inner.length + 1, {}};
        std::string key = inner.key;
        // Alt with a cursor key has the PC's Alt code where there is one.
        for (std::size_t n = 0; n < std::size(kNamedCodes); ++n) {
            if (key == extended(kNamedCodes[n].code[kPlain]) && kNamedCodes[n].code[kAlt] != 0) {
                key = extended(kNamedCodes[n].code[kAlt]);
                return {Kind::Key, inner.length + 1, key};
            }
        }
        return {Kind::Key, inner.length + 1, otherKey(bytes.substr(0, inner.length + 1))};
    }
    if (second == '[' || second == 'O') {
        const bool csi = second == '[';
        std::size_t at = 2;
        // The Linux console's F1 to F5: Esc [ [ A to E.
        if (csi && bytes.size() > 2 && bytes[2] == '[') {
            if (bytes.size() < 4) return {Kind::Incomplete, 0, {}};
            const char final = bytes[3];
            if (final >= 'A' && final <= 'E') return {Kind::Key, 4, functionKey(final - 'A' + 1, kPlain, bytes)};
            return {Kind::Key, 4, otherKey(bytes.substr(0, 4))};
        }
        // An X10 mouse report: Esc [ M and three bytes of any value.
        if (csi && bytes.size() > 2 && bytes[2] == 'M') {
            if (bytes.size() < 6) return {Kind::Incomplete, 0, {}};
            return {Kind::Nothing, 6, {}};
        }
        while (at < bytes.size() && isParameter(static_cast<unsigned char>(bytes[at]))) ++at;
        const std::size_t parametersEnd = at;
        while (csi && at < bytes.size() && isIntermediate(static_cast<unsigned char>(bytes[at]))) ++at;
        if (at >= bytes.size()) {
            if (at >= kLongestSequence) return {Kind::Key, at, otherKey(bytes.substr(0, at))};
            return {Kind::Incomplete, 0, {}};
        }
        const auto final = static_cast<unsigned char>(bytes[at]);
        if (!isFinal(final)) {
            // Broken off by a byte that cannot end it: what came so far is one key.
            if (at == 2) return {Kind::Key, 2, altKey(second, bytes.substr(0, 2))};
            return {Kind::Key, at, otherKey(bytes.substr(0, at))};
        }
        const std::size_t length = at + 1;
        const std::string_view whole = bytes.substr(0, length);
        const std::string_view parameters = bytes.substr(2, parametersEnd - 2);
        if (!csi) return {Kind::Key, length, ss3Key(parameters, static_cast<char>(final), whole)};
        if (parametersEnd != at) return {Kind::Key, length, otherKey(whole)};  // with intermediates
        if (whole == kPasteEnd) return {Kind::Nothing, length, {}};            // an end without a start
        const std::optional<std::string> key = csiKey(parameters, static_cast<char>(final), whole);
        if (!key) return {Kind::Nothing, length, {}};
        return {Kind::Key, length, *key};
    }
    if (second >= 0x80) {
        // Alt with a UTF-8 character.
        const Parsed character = parse(bytes.substr(1));
        if (character.kind == Kind::Incomplete) return character;
        return {Kind::Key, character.length + 1, otherKey(bytes.substr(0, character.length + 1))};
    }
    return {Kind::Key, 2, altKey(second, bytes.substr(0, 2))};
}

// Esc ] ... ended by BEL or by Esc \.
KeyDecoder::Parsed KeyDecoder::parseReport(std::string_view bytes) const {
    for (std::size_t at = 2; at < bytes.size(); ++at) {
        if (bytes[at] == '\a') return {Kind::Nothing, at + 1, {}};
        if (bytes[at] == kEsc) {
            if (at + 1 >= bytes.size()) return {Kind::Incomplete, 0, {}};
            if (bytes[at + 1] == '\\') return {Kind::Nothing, at + 2, {}};
            return {Kind::Nothing, at, {}};  // cut short: the Esc starts the next key
        }
        if (at >= kLongestReport) return {Kind::Nothing, at, {}};
    }
    return {Kind::Incomplete, 0, {}};
}

void KeyDecoder::readReport(std::string_view report) {
    while (!report.empty() && (report.back() == '\a' || report.back() == '\\' || report.back() == kEsc)) {
        report.remove_suffix(1);
    }
    if (paletteFromReport(report)) palette_ = std::string(report.substr(report.find("rgb:")));
}

std::optional<std::array<short, 3>> paletteFromReport(std::string_view report) {
    constexpr std::string_view kLead = "4;15;rgb:";
    if (!report.starts_with(kLead)) return std::nullopt;
    report.remove_prefix(kLead.size());
    std::array<short, 3> levels{};
    for (int channel = 0; channel < 3; ++channel) {
        const std::size_t end = channel < 2 ? report.find('/') : report.size();
        if (end == std::string_view::npos) return std::nullopt;
        const std::string_view digits = report.substr(0, end);
        if (digits.empty() || digits.size() > 4) return std::nullopt;
        unsigned value = 0;
        const auto [stop, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value, 16);
        if (error != std::errc{} || stop != digits.data() + digits.size()) return std::nullopt;
        // 1 to 4 hex digits scale to the full range of their width.
        const unsigned largest = (1u << (4 * digits.size())) - 1;
        levels[static_cast<std::size_t>(channel)] = static_cast<short>((value * 1000 + largest / 2) / largest);
        report.remove_prefix(channel < 2 ? end + 1 : end);
    }
    return levels;
}

}  // namespace zem
