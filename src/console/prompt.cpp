// The prompt script interpreter, through which every key of the game is read,
// with the split list it reads its keys from, the menu line with its lit hot
// keys, and the hot keys of list menus.
#include "console/prompt.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <span>
#include <string>
#include <utility>

#include "console/messages.h"
#include "console/status.h"
#include "core/records/game.h"
#include "core/records/numtext.h"

namespace zem {

namespace {

enum class Mode { Plain, Case, Print, NotEqual, Line, TwoKey };

constexpr Micros kSecondKeyWindow{500'000};

// The game runs in the C locale, where only a to z have capitals.
constexpr char capital(char ch) { return ch >= 'a' && ch <= 'z' ? static_cast<char>(ch - 'a' + 'A') : ch; }

void appendCapitals(std::string& answer, std::string_view key) {
    for (char ch : key) answer += capital(ch);
}

// A command word is recognised on the first five characters in capitals.
bool startsWithCommand(std::string_view script, std::string_view command) {
    return script.size() >= command.size() && sameIgnoringCase(script.substr(0, command.size()), command);
}

struct Script {
    Mode mode = Mode::Plain;
    bool pauseAfter = false;
    std::string_view options;  // within the caller's script
};

// At most one mode word, then "PAUZ!"; each is removed from the front of the
// script, except "LNPZ!", which stays as an option no key can match.
Script readScript(std::string_view text) {
    Script script;
    const auto take = [&](std::string_view word) {
        if (!startsWithCommand(text, word)) return false;
        text.remove_prefix(word.size());
        return true;
    };
    if (take("CASE!")) {
        script.mode = Mode::Case;
    } else if (take("PRNT!")) {
        script.mode = Mode::Print;
    } else if (take("NOT=!")) {
        script.mode = Mode::NotEqual;
    } else if (take("LINE!")) {
        script.mode = Mode::Line;
    } else if (startsWithCommand(text, "LNPZ!")) {
        script.mode = Mode::TwoKey;
    }
    script.pauseAfter = take("PAUZ!");
    script.options = text;
    return script;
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
    if (key == keys::kTab) return key;
    const Micros deadline = game.clock.now() + kSecondKeyWindow;
    if (auto second = game.keys.readKey(deadline)) {
        if (*second == keys::kTab) {
            toggleStatus(game);
        } else {
            key += *second;
        }
    }
    return key;
}

bool isPrintable(const std::string& key) { return key.size() == 1 && key[0] >= 32 && key[0] <= 126; }

void showPressAnyKey(Game& game) {
    game.screen.locate(28, 32);
    game.screen.print("Press any key...");
    game.display.present(game.screen);
    // The key itself answers nothing.
    while (!game.keys.readKey(std::nullopt)) {}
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
    // The whole list is emptied: it takes its full capacity at the first split,
    // and after that only the pieces of the last split can hold anything.
    if (state.tokens.size() != kMaxTokens + 1) {
        state.tokens.assign(kMaxTokens + 1, std::string{});
    } else {
        for (std::size_t i = 1; i <= static_cast<std::size_t>(state.tokenCount); ++i) state.tokens[i].clear();
    }
    state.tokenCount = 0;
    // Every piece ends at a "~"; the text's own last "~" ends the last piece.
    if (!text.empty() && text.back() == '~') text.remove_suffix(1);
    for (;;) {
        const auto end = static_cast<std::size_t>(std::ranges::find(text, '~') - text.begin());
        // Pieces beyond the list's capacity are dropped rather than overrun it;
        // a piece goes into a place emptied above.
        if (state.tokenCount < kMaxTokens) {
            ++state.tokenCount;
            state.tokens[static_cast<std::size_t>(state.tokenCount)] += text.substr(0, end);
        }
        if (end == text.size()) break;
        text.remove_prefix(end + 1);
    }
}

namespace {

// The pieces of the last split, 1 to tokenCount.
std::span<const std::string> splitPieces(const GameState& state) {
    return std::span<const std::string>(state.tokens).subspan(1, static_cast<std::size_t>(state.tokenCount));
}

// A prompt with a list of keys: one of them answers it, the rest are ignored.
std::string readChoice(Game& game, const Script& script) {
    const bool exactly = script.mode == Mode::Case;
    const auto matches = [&](const std::string& key) {
        return std::ranges::any_of(splitPieces(game.state), [&](const std::string& option) {
            return exactly ? option == key : sameIgnoringCase(option, key);
        });
    };
    std::string key;
    for (;;) {
        key = script.mode == Mode::TwoKey ? readTwoKeys(game) : waitForKey(game);
        if (key == keys::kTab) toggleStatus(game);
        // Enter answers nothing here, not even an empty option.
        if (!key.empty() && key != keys::kEnter && matches(key)) break;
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
std::string readAnswer(Game& game, const Script& script) {
    // Only a typed line needs the place it starts, taken before anything is typed.
    std::optional<LineStart> start;
    if (script.mode == Mode::Line) start.emplace(game.screen);

    std::string answer;
    for (;;) {
        std::string key = waitForKey(game);
        if (key == keys::kTab) toggleStatus(game);
        if (key == keys::kEnter) {
            if (script.mode == Mode::Line && !answer.empty()) break;
            key.clear();
        }
        if (key == keys::kBackspace && script.mode == Mode::Line) {
            eraseLastCharacter(game, answer, *start);
            key.clear();
        }
        if (script.mode == Mode::Line && (!isPrintable(key) || answer.size() >= kMaxLineLength)) key.clear();

        std::size_t mismatches = 0;
        for (const std::string& option : splitPieces(game.state)) {
            if (script.mode == Mode::Line) answer += key;
            if (script.mode == Mode::NotEqual) {
                if (option != key && !key.empty()) ++mismatches;
            } else if (sameIgnoringCase(key, option)) {
                appendCapitals(answer, key);
                key.clear();
            }
        }
        if (mismatches == static_cast<std::size_t>(game.state.tokenCount)) {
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
    split(game, script.options);
    if (script.mode == Mode::Line || script.mode == Mode::NotEqual) return readAnswer(game, script);
    return readChoice(game, script);
}

void pressAnyKey(Game& game) { prompt(game, "not=!"); }

namespace {

void printIn(Screen& screen, int colour, std::string_view text) {
    screen.setColour(colour);
    screen.print(text);
}

}  // namespace

// A character is lit when its position is the number value of the next hot
// position not yet used, which that uses up; the stretches between the lit
// characters are light grey. So the walk goes from one lit character to the
// next, and ends at a hot position no later character has: one that is no
// whole number, lies beyond the text, or not beyond the last lit character.
void menuLine(Game& game, std::string_view text, std::string_view hotList) {
    Screen& screen = game.screen;
    // Unseen, the line is not drawn, and the split list is left as it was, as
    // no one reads it before the next prompt splits its own keys into it.
    if (!screen.watched()) return;
    const bool keepLineOpen = !text.empty() && text.back() == ';';
    if (keepLineOpen) text.remove_suffix(1);
    split(game, hotList);
    std::size_t unlit = 0;  // the first character not printed yet
    for (const std::string& item : splitPieces(game.state)) {
        const double hot = numberValue(item);
        const bool reached =
            hot > static_cast<double>(unlit) && hot <= static_cast<double>(text.size()) && hot == std::floor(hot);
        if (!reached) break;
        const auto lit = static_cast<std::size_t>(hot) - 1;
        printIn(screen, Screen::kLightGrey, text.substr(unlit, lit - unlit));
        printIn(screen, Screen::kWhite, text.substr(lit, 1));
        unlit = lit + 1;
    }
    printIn(screen, Screen::kLightGrey, text.substr(unlit));
    if (!keepLineOpen) screen.newLine();
}

std::string menuPrompt(Game& game, std::string_view text, std::string_view hotList, std::string_view script) {
    menuLine(game, text, hotList);
    return prompt(game, script);
}

namespace {

// A key is free when no used key holds it, in either case.
// (A substring search over the whole used-key text, so a letter of an
// earlier pair counts as used too.)
bool isFreeKey(std::string_view usedKeys, std::string_view keyText) {
    if (keyText.empty()) return false;
    for (std::size_t at = 0; at + keyText.size() <= usedKeys.size(); ++at) {
        if (sameIgnoringCase(usedKeys.substr(at, keyText.size()), keyText)) return false;
    }
    return true;
}

// A single key is free when no used key holds it in either case; the
// used keys are searched for each case of it.
bool isFreeLetter(std::string_view usedKeys, char ch) {
    const char upper = capital(ch);
    const char lower = upper >= 'A' && upper <= 'Z' ? static_cast<char>(upper - 'A' + 'a') : upper;
    const auto holds = [&](char wanted) { return usedKeys.find(wanted) != std::string_view::npos; };
    return !holds(upper) && (lower == upper || !holds(lower));
}

}  // namespace

HotKey freeHotKey(std::string_view usedKeys, std::string_view name) {
    const std::size_t length = name.size();
    for (std::size_t i = 1; i <= length; ++i) {
        if (name[i - 1] == ' ') ++i;  // the letter after a blank is taken instead
        if (i > length) break;
        if (isFreeLetter(usedKeys, name[i - 1])) return {i, 1};
    }
    for (std::size_t i = 1; i < length; ++i) {
        if (name[i - 1] == ' ' || name[i] == ' ') ++i;
        if (i >= length) break;
        if (isFreeKey(usedKeys, name.substr(i - 1, 2))) return {i, 2};
    }
    return {};
}

std::string hotKeyFor(std::string& usedKeys, std::string_view name) {
    const HotKey key = freeHotKey(usedKeys, name);
    if (key.length == 0) return {};
    usedKeys += '~';
    usedKeys += name.substr(key.position - 1, key.length);
    if (key.length == 1) return std::to_string(key.position);
    return std::to_string(key.position) + "~" + std::to_string(key.position + 1);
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
