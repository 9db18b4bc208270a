#pragma once
// A headless game for the combat tests that also keeps what the player saw:
// the screen at every moment it was shown (before every pause and every
// wait for a key), and which of those moments waited for a key.

#include <string>
#include <vector>

#include "harness/headless.h"

namespace zem::test {

// The 30 rows of a screen as a player saw them, trailing blanks removed.
using Snapshot = std::vector<std::string>;

inline Snapshot snapshotOf(const Screen& screen) {
    Snapshot rows(Screen::kRows + 1);
    for (int r = 1; r <= Screen::kRows; ++r) {
        std::string text = screen.rowText(r);
        text.erase(text.find_last_not_of(' ') + 1);
        rows[static_cast<std::size_t>(r)] = text;
    }
    return rows;
}

class WatchingDisplay : public Display {
public:
    void present(const Screen& screen) override { shown.push_back(snapshotOf(screen)); }
    std::vector<Snapshot> shown;
};

// Passes every read on to the script and keeps the screen of each wait for
// a key without a time limit (a prompt, the end of a battle).
class WatchingKeys : public KeySource {
public:
    WatchingKeys(ScriptedKeys& script, const Screen& screen) : script_(script), screen_(screen) {}
    std::optional<std::string> readKey(std::optional<Micros> deadline) override {
        if (!deadline) atKeyWait.push_back(snapshotOf(screen_));
        return script_.readKey(deadline);
    }
    void discardWaiting() override { script_.discardWaiting(); }
    std::vector<Snapshot> atKeyWait;

private:
    ScriptedKeys& script_;
    const Screen& screen_;
};

// Every end of a battle the game tells of, and what it gave player 1.
struct BattleEnds : BattleObserver {
    std::vector<BattleEnd> ends;
    std::vector<Int> experience;  // each change, positive a gain
    std::vector<Int> levels;      // each level reached
    void battleEnded(const BattleEnd& end) override { ends.push_back(end); }
    void experienceChanged(Int who, Int amount) override {
        if (who == 1) experience.push_back(amount);
    }
    void levelGained(Int who, Int level) override {
        if (who == 1) levels.push_back(level);
    }
    std::size_t count() const { return ends.size(); }
};

struct CombatRig {
    CombatRig() : game(Services{display, watch, clock, random}) { game.watch(endings); }

    FakeClock clock;
    ScriptedKeys keys{clock};
    ScriptedRandom random;
    WatchingDisplay display;
    Game game;
    WatchingKeys watch{keys, game.screen};
    BattleEnds endings;

    std::string row(int r) const { return snapshotOf(game.screen)[static_cast<std::size_t>(r)]; }
    std::string text(int r, int column, int length) const {
        return game.screen.rowText(r).substr(static_cast<std::size_t>(column - 1), static_cast<std::size_t>(length));
    }
    int colourAt(int r, int column) const { return game.screen.cell(r, column).colour; }
};

// The fraction that makes rollBetween(lo, hi) give value.
inline double rolls(int value, int lo, int hi) { return (value - lo - 1 + 0.5) / (hi - lo); }
// The fraction that makes randomBelow(n) give k.
inline double below(int k, int n) { return (k + 0.5) / n; }

// Two fighters at the start of a turn: Conan (1) against Thog (2), both at
// 20 of 20 hit points and no spell points, shown in full on the panel.
inline void giveTwoFighters(Game& game) {
    GameState& s = game.state;
    game.nameOf(1) = "Conan";
    game.nameOf(2) = "Thog";
    for (int who = 1; who <= 2; ++who) {
        Combatant& c = game.fighter(who);
        c.hp = c.maxHp = 20;
        c.sp = c.maxSp = 0;
        c.toHit = c.baseToHit = 12;
        c.statusShown = 3;
        c.level = 1;
    }
    s.turnPlayer = 1;
    s.playerCount = 2;
    s.range = 2;
}

// The classes and weapons a data file would give: one class whose items are
// a sword (always 10) and a bow (1 to 4).
inline void stockOneClass(GameState& s) {
    s.classCount = 1;
    s.classes[1].className = "Fighter";
    s.classes[1].hpPerLevel = 8;
    s.classes[1].spPerLevel = 0;
    s.itemCount[1] = 2;
    s.classItems[1][1] = ClassItem{Name150("Sword"), 1};
    s.classItems[1][2] = ClassItem{Name150("Bow"), 2};
    s.weaponCount = 2;
    s.weapons[1] = WeaponRecord{{9, 10, 0, 2, 2, 0, 1}, Name150("Sword")};
    s.weapons[2] = WeaponRecord{{0, 4, 0, 4, 2, 0, 1}, Name150("Bow")};
}

// A fighter of that class, as a slot or the computer's building would leave it.
inline void enlist(Game& game, int who, const std::string& name, Int hp) {
    game.nameOf(who) = name;
    Combatant& c = game.fighter(who);
    c.hp = hp;
    c.sp = 0;
    c.toHit = 11;
    c.toSave = 12;
    c.level = 1;
    c.classId = 1;
    c.meleeWeapon = 1;
    c.missileWeapon = 2;
    c.expNext = 100;
    c.init = 10;
}

}  // namespace zem::test
