#include "console/prompt.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "console/messages.h"
#include "console/status.h"
#include "core/game.h"
#include "core/numtext.h"

namespace zem {

namespace {

enum class Mode { Plain, Case, Print, NotEqual, Line, TwoKey };

constexpr Micros kSecondKeyWindow{500'000};

// The game runs in the C locale, where only a to z have capitals.
constexpr char capital(char ch) { return ch >= 'a' && ch <= 'z' ? static_cast<char>(ch - 'a' + 'A') : ch; }

void appendCapitals(std::string& answer, std::string_view key) {
    for (char ch : key) answer += capital(ch);
}

bool startsWithCommand(std::string_view script, std::string_view command) {
    // Every command ends in "!", which settles most scripts at once.
    if (script.size() < command.size() || script[command.size() - 1] != command.back()) return false;
    for (std::size_t i = 0; i < command.size(); ++i) {
        if (capital(script[i]) != command[i]) return false;
    }
    return true;
}

// The accepted keys of a script, read where they stand with the rules of the
// split list: pieces end at each "~", the text's own last "~" ends the last
// piece, and pieces beyond the list's room are dropped.
class OptionList {
public:
    explicit OptionList(std::string_view text)
        : body_(!text.empty() && text.back() == '~' ? text.substr(0, text.size() - 1) : text) {}

    std::size_t size() const {
        std::size_t count = 1;
        for (char ch : body_) {
            if (ch == '~' && count < kRoom) ++count;
        }
        return count;
    }

    // Calls `visit` with each piece in order until it answers true; true when
    // one did.
    template <class Visit>
    bool anyOf(Visit&& visit) const {
        std::string_view rest = body_;
        for (std::size_t n = 0; n < kRoom; ++n) {
            const std::size_t end = rest.find('~');
            if (visit(rest.substr(0, end))) return true;
            if (end == std::string_view::npos) return false;
            rest.remove_prefix(end + 1);
        }
        return false;
    }

    // True when a piece is the key: exactly, or alike but for case.
    bool holds(std::string_view key, bool exactly) const {
        if (key.size() == 1) {
            // Nearly every key is one character, and so is nearly every piece.
            const char wanted = exactly ? key[0] : capital(key[0]);
            return anyOf([&](std::string_view piece) {
                return piece.size() == 1 && (exactly ? piece[0] : capital(piece[0])) == wanted;
            });
        }
        return anyOf([&](std::string_view piece) { return exactly ? piece == key : sameIgnoringCase(piece, key); });
    }

private:
    static constexpr std::size_t kRoom = kMaxTokens;
    std::string_view body_;
};

struct Script {
    Mode mode = Mode::Plain;
    bool pauseAfter = false;
    std::string_view options;  // within the caller's script
};

// Every command is five characters ending in "!": a script without one there
// is all keys.
bool hasCommand(std::string_view text) { return text.size() >= 5 && text[4] == '!'; }

Script readScript(std::string_view text) {
    Script script;
    if (!hasCommand(text)) {
        script.options = text;
        return script;
    }
    // The first letter tells which word it can be.
    const auto modeWord = [&](std::string_view word, Mode mode) {
        if (!startsWithCommand(text, word)) return;
        script.mode = mode;
        // "LNPZ!" stays in the script as an option no key can match.
        if (mode != Mode::TwoKey) text.remove_prefix(5);
    };
    switch (capital(text[0])) {
        case 'C':
            modeWord("CASE!", Mode::Case);
            break;
        case 'P':
            modeWord("PRNT!", Mode::Print);
            break;
        case 'N':
            modeWord("NOT=!", Mode::NotEqual);
            break;
        case 'L':
            if (capital(text[1]) == 'I') {
                modeWord("LINE!", Mode::Line);
            } else {
                modeWord("LNPZ!", Mode::TwoKey);
            }
            break;
        default:
            break;
    }
    if (startsWithCommand(text, "PAUZ!")) {
        script.pauseAfter = true;
        text.remove_prefix(5);
    }
    script.options = text;
    return script;
}

// Whether a key is the named one. The named keys are a character or two, so
// they are compared where they stand rather than through a library call.
bool isKey(const std::string& key, const std::string& named) {
    if (key.size() != named.size()) return false;
    for (std::size_t i = 0; i < key.size(); ++i) {
        if (key[i] != named[i]) return false;
    }
    return true;
}

std::string waitForKey(Game& game) {
    game.display.present(game.screen);
    for (;;) {
        if (auto key = game.keys.readKey(std::nullopt)) return std::move(*key);
    }
}

// In two-key mode a second key within half a second joins the first. Tab is
// never joined: as the first key it is handed back at once, and as the second
// it toggles the panel there and then, leaving the first key on its own, so
// quick Tabs work in the spell menu as at every other prompt.
std::string readTwoKeys(Game& game) {
    std::string key = waitForKey(game);
    if (isKey(key, keys::kTab)) return key;
    const Micros deadline = game.clock.now() + kSecondKeyWindow;
    if (auto second = game.keys.readKey(deadline)) {
        if (isKey(*second, keys::kTab)) {
            toggleStatus(game);
        } else {
            key += *second;
        }
    }
    return key;
}

bool isPrintable(const std::string& key) {
    return key.size() == 1 && key[0] >= 32 && key[0] <= 126;
}

void showPressAnyKey(Game& game) {
    game.screen.locate(28, 32);
    game.screen.print("Press any key...");
    game.display.present(game.screen);
    // The key itself answers nothing.
    while (!game.keys.readKey(std::nullopt)) {
    }
}

// Where a typed line starts: the place of its first character, which moves
// up a row whenever the message area scrolls under it (an answer that wraps
// on the last row).
class LineStart {
public:
    explicit LineStart(const Screen& screen)
        : at_(screen.nextCharacterPosition()), scrolls_(screen.scrolls() + (wrapScrolls(screen) ? 1 : 0)) {}

    Screen::Cursor on(const Screen& screen) const {
        return {at_.row - static_cast<int>(screen.scrolls() - scrolls_), at_.column};
    }

private:
    // A wrap pending on the region's last row scrolls the region with the
    // first character typed.
    static bool wrapScrolls(const Screen& screen) {
        const Screen::Cursor now = screen.cursor();
        return now.column > Screen::kColumns && now.row == screen.regionBottom();
    }

    Screen::Cursor at_;
    long scrolls_;
};

// Backspace at a line prompt: drop the last character and redraw the line.
void eraseLastCharacter(Game& game, std::string& answer, const LineStart& start) {
    if (answer.empty()) return;
    answer.pop_back();
    Screen& screen = game.screen;
    screen.setCursor(start.on(screen));
    screen.print(answer);
    const Screen::Cursor end = screen.cursor();
    screen.print(" ");  // goes where the dropped character was, so it never scrolls
    screen.setCursor(end);
}

}  // namespace

bool sameIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (capital(a[i]) != capital(b[i])) return false;
    }
    return true;
}


void split(Game& game, std::string_view text) {
    GameState& state = game.state;
    // The list is emptied in place once it has its full room, so that the
    // pieces keep their storage from one prompt to the next.
    if (state.tokens.size() != kMaxTokens + 1) {
        state.tokens.assign(kMaxTokens + 1, std::string{});
    } else {
        // Only the pieces of the last split can hold anything.
        for (int i = 0; i <= state.tokenCount && i <= kMaxTokens; ++i) state.tokens[static_cast<std::size_t>(i)].clear();
    }
    state.tokenCount = 0;
    // Every piece ends at a "~"; the text's own last "~" ends the last piece.
    const std::string_view body = !text.empty() && text.back() == '~' ? text.substr(0, text.size() - 1) : text;
    std::size_t start = 0;
    for (;;) {
        std::size_t end = body.find('~', start);
        if (end == std::string_view::npos) end = body.size();
        // Pieces beyond the list's room are dropped rather than overrun it.
        if (state.tokenCount < kMaxTokens) state.tokens[++state.tokenCount].assign(body.substr(start, end - start));
        if (end == body.size()) break;
        start = end + 1;
    }
}

namespace {

// A prompt with a list of keys: one of them answers it, the rest are ignored.
// The action menu asks so at every turn of a player at the keyboard.
[[gnu::noinline]] std::string readChoice(Game& game, const Script& script) {
    const OptionList options(script.options);
    const bool exactly = script.mode == Mode::Case;
    std::string key;
    for (;;) {
        key = script.mode == Mode::TwoKey ? readTwoKeys(game) : waitForKey(game);
        if (isKey(key, keys::kTab)) toggleStatus(game);
        if (!key.empty() && !isKey(key, keys::kEnter) && options.holds(key, exactly)) break;
    }
    if (!exactly) {
        for (char& ch : key) ch = capital(ch);
    }
    if (script.mode == Mode::Print) printLine(game, key);
    if (script.pauseAfter) pause(game, 2);
    return key;
}

// The keys of a typed line, or of a prompt taking any key but the listed
// ones, until they answer it.
[[gnu::noinline]] std::string readAnswer(Game& game, const Script& script) {
    // Only a typed line needs the place it starts, taken before anything is typed.
    std::optional<LineStart> start;
    if (script.mode == Mode::Line) start.emplace(game.screen);

    const OptionList options(script.options);
    std::string answer;
    for (;;) {
        std::string key = waitForKey(game);
        if (isKey(key, keys::kTab)) toggleStatus(game);
        if (isKey(key, keys::kEnter)) {
            if (script.mode == Mode::Line && !answer.empty()) break;
            key.clear();
        }
        if (isKey(key, keys::kBackspace) && script.mode == Mode::Line) {
            eraseLastCharacter(game, answer, *start);
            key.clear();
        }
        if (script.mode == Mode::Line && (!isPrintable(key) || answer.size() >= kMaxLineLength)) key.clear();

        std::size_t mismatches = 0;
        options.anyOf([&](std::string_view option) {
            if (script.mode == Mode::Line) answer += key;
            if (script.mode == Mode::NotEqual) {
                if (option != key && !key.empty()) ++mismatches;
            } else if (sameIgnoringCase(key, option)) {
                appendCapitals(answer, key);
                key.clear();
            }
            return false;
        });
        if (mismatches == options.size()) {
            answer += key;
            break;
        }
        if (!answer.empty() && script.mode != Mode::Line) break;
        if (script.mode == Mode::Line) game.screen.print(key);
    }

    if (script.pauseAfter) pause(game, 2);
    if (script.mode == Mode::Line) game.screen.newLine();
    return answer;
}

}  // namespace

std::string prompt(Game& game, std::string_view text) {
    game.keys.discardWaiting();
    const Script script = readScript(text);
    if (script.mode == Mode::NotEqual && script.options.empty()) {
        showPressAnyKey(game);
        return {};
    }
    if (script.mode == Mode::Line || script.mode == Mode::NotEqual) return readAnswer(game, script);
    return readChoice(game, script);
}

void pressAnyKey(Game& game) {
    game.keys.discardWaiting();
    showPressAnyKey(game);
}

namespace {

void printIn(Screen& screen, int colour, std::string_view text) {
    screen.setColour(colour);
    screen.print(text);
}

}  // namespace

// A character is lit when its position is the number value of the next hot
// position not yet used, which that uses up; the stretches between the lit
// characters are light grey.
void menuLine(Game& game, std::string_view text, std::string_view hotList) {
    const bool keepLineOpen = !text.empty() && text.back() == ';';
    if (keepLineOpen) text.remove_suffix(1);
    split(game, hotList);
    const GameState& state = game.state;
    Screen& screen = game.screen;
    int next = 1;
    double hot = numberValue(state.tokens[1]);
    std::size_t unlit = 0;  // the first character of the stretch not printed yet
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (hot != static_cast<double>(i + 1)) continue;
        printIn(screen, Screen::kLightGrey, text.substr(unlit, i - unlit));
        printIn(screen, Screen::kWhite, text.substr(i, 1));
        unlit = i + 1;
        hot = ++next <= state.tokenCount ? numberValue(state.tokens[static_cast<std::size_t>(next)]) : 0.0;
    }
    printIn(screen, Screen::kLightGrey, text.substr(unlit));
    if (!keepLineOpen) screen.newLine();
}

std::string menuPrompt(Game& game, std::string_view text, std::string_view hotList, std::string_view script) {
    menuLine(game, text, hotList);
    return prompt(game, script);
}

namespace {

// True when the text holds the character in either case. A spell menu
// rebuilds its keys letter by letter, so the used keys are looked through
// many characters at a time; the last few are looked at together with the
// ones before them.
bool holdsEitherCase(std::string_view text, char ch) {
    const char upper = capital(ch);
    const char lower = upper >= 'A' && upper <= 'Z' ? static_cast<char>(upper - 'A' + 'a') : upper;
    const char* const chars = text.data();
    const std::size_t n = text.size();
#if defined(__SSE2__)
    const __m128i uppers = _mm_set1_epi8(upper);
    const __m128i lowers = _mm_set1_epi8(lower);
    // `lanes` keeps to the characters loaded, as the rest are zero bytes.
    const auto holds = [&](__m128i some, int lanes) {
        return (_mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(some, uppers), _mm_cmpeq_epi8(some, lowers))) & lanes) != 0;
    };
    const auto sixteen = [&](std::size_t at) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(chars + at)); };
    const auto eight = [&](std::size_t at) { return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(chars + at)); };
    const auto four = [&](std::size_t at) {
        std::int32_t some;
        std::memcpy(&some, chars + at, sizeof some);
        return _mm_cvtsi32_si128(some);
    };
    if (n >= 16) {
        for (std::size_t at = 0; at + 16 <= n; at += 16) {
            if (holds(sixteen(at), 0xFFFF)) return true;
        }
        return n % 16 != 0 && holds(sixteen(n - 16), 0xFFFF);
    }
    if (n >= 8) return holds(eight(0), 0xFF) || holds(eight(n - 8), 0xFF);
    if (n >= 4) return holds(four(0), 0xF) || holds(four(n - 4), 0xF);
#endif
    for (std::size_t i = 0; i < n; ++i) {
        if (chars[i] == upper || chars[i] == lower) return true;
    }
    return false;
}

// A key is free when no used key holds it, in either case.
bool isFreeKey(std::string_view usedKeys, std::string_view keyText) {
    if (keyText.empty()) return false;
    if (keyText.size() == 1) return !holdsEitherCase(usedKeys, keyText[0]);
    if (keyText.size() > usedKeys.size()) return true;
    const char first = capital(keyText[0]);
    for (std::size_t at = 0; at + keyText.size() <= usedKeys.size(); ++at) {
        if (capital(usedKeys[at]) != first) continue;
        bool found = true;
        for (std::size_t k = 1; k < keyText.size() && found; ++k) found = capital(usedKeys[at + k]) == capital(keyText[k]);
        if (found) return false;
    }
    return true;
}

}  // namespace

HotKey freeHotKey(std::string_view usedKeys, std::string_view name) {
    const std::size_t length = name.size();
    for (std::size_t i = 1; i <= length; ++i) {
        if (name[i - 1] == ' ') ++i;  // the letter after a blank is taken instead
        if (i > length) break;
        if (isFreeKey(usedKeys, name.substr(i - 1, 1))) return {i, 1};
    }
    for (std::size_t i = 1; i < length; ++i) {
        if (name[i - 1] == ' ' || name[i] == ' ') ++i;
        if (i >= length) break;
        if (isFreeKey(usedKeys, name.substr(i - 1, 2))) return {i, 2};
    }
    return {};
}

std::string_view HotList::of(HotKey key) {
    length_ = 0;
    const auto add = [&](std::size_t position) {
        if (position < 10) {  // most keys stand among the first nine letters
            chars_[length_++] = static_cast<char>('0' + position);
            return;
        }
        char digits[20];
        std::size_t n = 0;
        do {
            digits[n++] = static_cast<char>('0' + position % 10);
            position /= 10;
        } while (position > 0);
        while (n > 0) chars_[length_++] = digits[--n];
    };
    if (key.length == 0) return {};
    add(key.position);
    if (key.length == 2) {
        chars_[length_++] = '~';
        add(key.position + 1);
    }
    return {chars_.data(), length_};
}

std::string hotKeyFor(std::string& usedKeys, std::string_view name) {
    const HotKey key = freeHotKey(usedKeys, name);
    if (key.length == 0) return {};
    usedKeys += '~';
    usedKeys += name.substr(key.position - 1, key.length);
    HotList hotList;
    return std::string(hotList.of(key));
}

void toggleStatus(Game& game) {
    const Screen::Cursor cursor = game.screen.cursor();
    Int& shown = game.fighter(game.state.turnPlayer).statusShown;
    shown = shown == 0 ? 3 : 0;
    const auto quickTab = [&] {
        pause(game, 1);
        const auto key = game.keys.readKey(game.clock.now());
        return key && *key == keys::kTab;
    };
    if (quickTab()) {
        shown = 1;
        if (quickTab()) shown = 2;
    }
    drawStatus(game, status::kFull);
    game.screen.setCursor(cursor);
}

}  // namespace zem
