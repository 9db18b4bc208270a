#pragma once
// A headless game for the creation, menu and slot tests: the harness's clock,
// keys and dice, a display that keeps every screen it was shown, a small set
// of classes and weapons, and a game folder of its own for the slot files.

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/records/game.h"
#include "harness/headless.h"

namespace zem::menutest {

// The fraction that makes randomBelow(n) give k.
inline double pick(long long k, long long n) { return (static_cast<double>(k) + 0.5) / static_cast<double>(n); }
// The fraction that makes rollBetween(lo, hi) give value.
inline double roll(int value, int lo, int hi) { return pick(value - lo - 1, hi - lo); }

// Keeps a copy of the screen every time the game shows it (before every wait).
struct RecordingDisplay : Display {
    std::vector<Screen> shots;
    void present(const Screen& screen) override { shots.push_back(screen); }
};

inline std::string trimmedRow(const Screen& screen, int r) {
    std::string text = screen.rowText(r);
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

struct MenuGame {
    test::FakeClock clock;
    test::ScriptedKeys keys{clock};
    test::ScriptedRandom random;
    RecordingDisplay display;
    Game game{Services{display, keys, clock, random}};
    GameState& s = game.state;

    MenuGame() {
        std::string pattern = (std::filesystem::temp_directory_path() / "zem-menu-test-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) std::abort();
        game.folder = pattern;
        s.turnPlayer = 1;
        fillClasses();
    }
    ~MenuGame() {
        std::error_code ignored;
        std::filesystem::remove_all(game.folder, ignored);
    }
    MenuGame(const MenuGame&) = delete;
    MenuGame& operator=(const MenuGame&) = delete;

    std::string row(int r) const { return trimmedRow(game.screen, r); }
    int colourAt(int r, int column) const { return game.screen.cell(r, column).colour; }

    // The first screen shown on which row r read exactly `text`; null if none.
    const Screen* firstShotWith(int r, const std::string& text) const {
        for (const Screen& shot : display.shots) {
            if (trimmedRow(shot, r) == text) return &shot;
        }
        return nullptr;
    }

    // The last screen shown on which row r read exactly `text`; null if none.
    const Screen* shotWith(int r, const std::string& text) const {
        for (auto it = display.shots.rbegin(); it != display.shots.rend(); ++it) {
            if (trimmedRow(*it, r) == text) return &*it;
        }
        return nullptr;
    }

    void item(int c, int position, const std::string& name, Int kind) {
        s.classItems[c][position] = {Name150(name), kind};
    }

    // Fighter (no spells), Mage (a spell a level), Thief (a kind-0 entry).
    void fillClasses() {
        s.classCount = 3;
        s.classes[1] = {Name150("Fighter"), 9, 13, 19, 20, 12, 16, 0, 0, 20, 30, 4, 8, 0, 100};
        item(1, 1, "Long Sword", 1);
        item(1, 2, "Mace", 1);
        item(1, 3, "Short Bow", 2);
        s.itemCount[1] = 3;
        s.classes[2] = {Name150("Mage"), 13, 17, 8, 12, 10, 14, 10, 15, 8, 14, 6, 4, 6, 120};
        item(2, 1, "Dagger", 1);
        item(2, 2, "Sling", 2);
        s.itemCount[2] = 2;
        s.classSpells[2][1] = "Bolt";
        s.classSpells[2][2] = "Slow";
        s.classSpells[2][3] = "Ball Of Fire";
        s.classes[3] = {Name150("Thief"), 10, 14, 14, 18, 11, 15, 2, 6, 12, 18, 8, 6, 3, 110};
        item(3, 1, "Staff", 0);
        item(3, 2, "Club", 1);
        item(3, 3, "Sling", 2);
        item(3, 4, "Short Bow", 2);
        s.itemCount[3] = 4;
        s.classSpells[3][1] = "Evade";
        s.classSpells[3][2] = " Smoke ";
    }
};

}  // namespace zem::menutest
