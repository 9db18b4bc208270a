// The whole game from start-up, headless, driven by random keys over many
// seeds: printable keys, Tab, Enter, Backspace, the keys of escape sequences
// and pastes, pressed at the prompt, typed ahead, or after gaps that land in
// pauses, in the Tab windows and in the two-key window. It goes through the
// menus, creation, battles with spells, saves and loads in a folder of its
// own, starting the program again whenever a key leaves it. At every key the
// game waits for, the soak checks what must always hold.
//
// The run is bounded for `make test`; ZEM_SOAK_KEYS (keys in all) and
// ZEM_SOAK_SEEDS set a longer one (`make soak`).

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "console/status.h"
#include "console/terminal/key_decoder.h"
#include "core/flow.h"
#include "core/records/game.h"
#include "data/data_tool.h"
#include "data/items.h"
#include "harness/headless.h"
#include "menu/slot_file.h"

namespace zem {
namespace {

// A million keys take about twenty seconds; under the sanitizers, a fifth of them.
#if defined(__SANITIZE_ADDRESS__)
constexpr long long kDefaultKeys = 200'000;
#else
constexpr long long kDefaultKeys = 1'000'000;
#endif
constexpr int kDefaultSeeds = 40;
// Far more than the longest stretch between two keys the game can take: the
// computer's turn, the end of a battle with its thirty upkeeps and levels.
constexpr long long kMostStepsPerKey = 200'000;

long long setting(const char* name, long long fallback) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0' ? std::atoll(value) : fallback;
}

// Thrown from a key wait once a seed's keys are spent.
struct SeedDone {};

// The steps the game takes between two keys: waits, presents, draws, looks
// at the keyboard.
struct Steps {
    long long sinceKey = 0;
    long long most = 0;
    void step() { ++sinceKey; }
};

struct SoakClock : Clock {
    explicit SoakClock(Steps& counted) : steps(counted) {}
    Micros now() override { return now_; }
    void waitUntil(Micros deadline) override {
        steps.step();
        if (deadline > now_) now_ = deadline;
    }
    Steps& steps;
    Micros now_{0};
};

struct SoakDisplay : Display {
    explicit SoakDisplay(Steps& counted) : steps(counted) {}
    void present(const Screen&) override { steps.step(); }
    Steps& steps;
};

struct SoakRandom : RandomSource {
    SoakRandom(Steps& counted, std::uint64_t seed) : steps(counted), random(seed) {}
    double fraction() override {
        steps.step();
        return random.fraction();
    }
    Steps& steps;
    SeededRandom random;
};

// The keys that escape sequences and other bytes decode to, as the terminal
// would hand them to the game.
std::vector<std::string> decodedKeys() {
    KeyDecoder decoder;
    for (const char* bytes : {"\x1b[A", "\x1b[B", "\x1b[C", "\x1b[D", "\x1bOP", "\x1b[15~", "\x1b[1;5C", "\x1b[3~",
                              "\x1bx", "\x1b\x1b[A", "\xc3\xa9", "\x1b[Z", "\x01", "\x1b"}) {
        decoder.feed(bytes);
        decoder.expire();
    }
    std::vector<std::string> keys;
    while (auto key = decoder.next()) keys.push_back(*key);
    keys.push_back(keys::kPaste);
    return keys;
}

// One key at a time, made up when the game next looks for one.
class RandomKeys : public KeySource {
public:
    RandomKeys(SoakClock& clock, std::uint64_t seed, long long budget)
        : clock_(clock), engine_(seed), budget_(budget), decoded_(decodedKeys()) {}

    std::function<void()> atPrompt;  // called whenever the game sits waiting for a key
    long long consumed = 0;

    std::optional<std::string> readKey(std::optional<Micros> deadline) override {
        clock_.steps.step();
        if (!deadline && atPrompt) atPrompt();
        if (!next_) makeNext();
        if (next_->atPrompt && !deadline) next_->arrival = clock_.now();
        if (!next_->arrival || (deadline && *next_->arrival > *deadline)) {
            if (deadline) clock_.waitUntil(*deadline);
            return std::nullopt;
        }
        if (*next_->arrival > clock_.now()) clock_.waitUntil(*next_->arrival);
        std::string key = std::move(next_->key);
        consume();
        return key;
    }

    void discardWaiting() override {
        if (!next_) makeNext();
        if (next_->arrival && *next_->arrival <= clock_.now()) consume();
    }

private:
    struct Next {
        std::string key;
        bool atPrompt = false;
        std::optional<Micros> arrival;
    };

    void consume() {
        Steps& steps = clock_.steps;
        steps.most = std::max(steps.most, steps.sinceKey);
        steps.sinceKey = 0;
        last_ = next_->arrival.value_or(clock_.now());
        next_.reset();
        if (++consumed >= budget_) throw SeedDone{};
    }

    long long below(long long n) { return static_cast<long long>(engine_() % static_cast<std::uint64_t>(n)); }

    std::string makeKey() {
        static constexpr std::string_view kMenuKeys = "0123456 ";
        static constexpr std::string_view kLetters = "MABCPOEFWTRSDLIHKGNVXYZmabcpoe";
        const long long kind = below(100);
        if (kind < 30) return std::string(1, kMenuKeys[static_cast<std::size_t>(below(kMenuKeys.size()))]);
        if (kind < 70) return std::string(1, kLetters[static_cast<std::size_t>(below(kLetters.size()))]);
        if (kind < 80) return std::string(1, static_cast<char>(32 + below(95)));
        if (kind < 86) return keys::kEnter;
        if (kind < 91) return keys::kTab;
        if (kind < 95) return keys::kBackspace;
        return decoded_[static_cast<std::size_t>(below(static_cast<long long>(decoded_.size())))];
    }

    // At the prompt, typed ahead, or a gap after the key before: inside a
    // Tab window (a third of a second), the two-key window (half a second),
    // a pause (two or four thirds of a second), or well after.
    void makeNext() {
        static constexpr long long kGapsMs[] = {0, 40, 150, 300, 340, 450, 520, 640, 700, 1'200, 1'400, 3'000};
        next_ = Next{makeKey(), false, std::nullopt};
        const long long when = below(10);
        if (when < 5) {
            next_->atPrompt = true;
        } else if (when < 6) {
            next_->arrival = clock_.now();
        } else {
            const long long gap = kGapsMs[below(std::size(kGapsMs))] * 1'000 + below(20'000);
            next_->arrival = last_ + Micros{gap};
        }
    }

    SoakClock& clock_;
    std::mt19937_64 engine_;
    long long budget_;
    std::vector<std::string> decoded_;
    std::optional<Next> next_;
    Micros last_{0};
};

std::string numberItem(long long value) { return value < 0 ? std::to_string(value) : " " + std::to_string(value); }

std::string padded(std::string text, std::size_t length) {
    text.resize(std::max(text.size(), length), ' ');
    return text.substr(0, length);
}

// What a slot file holding the character must unpack to, line by line.
std::vector<std::string> slotLinesOf(const std::string& name, const std::string& className, const Combatant& c) {
    std::vector<std::string> lines{name.substr(std::min(name.find_first_not_of(' '), name.size())),
                                   padded(className, 150)};
    for (Int value : {c.level, c.hp, c.sp, c.toHit, c.toSave, c.toCast, c.init, c.meleeWeapon, c.missileWeapon}) {
        lines.push_back(numberItem(value));
    }
    lines.push_back(c.spells.full());
    lines.push_back(numberItem(c.exp));
    lines.push_back(numberItem(c.expNext));
    return lines;
}

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        lines.push_back(text.substr(start, end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return lines;
}

// What the screen may hold: printable characters in the game's three
// colours, the cursor and the scrolling region on the 80 x 30 screen.
std::vector<std::string> screenProblems(const Screen& screen) {
    std::vector<std::string> problems;
    for (int row = 1; row <= Screen::kRows; ++row) {
        for (int column = 1; column <= Screen::kColumns; ++column) {
            const Screen::Cell& cell = screen.cell(row, column);
            const bool printable = cell.ch >= 32 && cell.ch <= 126;
            const bool colour = cell.colour == 7 || cell.colour == 8 || cell.colour == 15;
            if (!printable || !colour) {
                problems.push_back("row " + std::to_string(row) + " column " + std::to_string(column) + " holds code " +
                                   std::to_string(static_cast<unsigned char>(cell.ch)) + " in colour " +
                                   std::to_string(cell.colour));
                return problems;
            }
        }
    }
    const Screen::Cursor cursor = screen.cursor();
    if (cursor.row < 1 || cursor.row > Screen::kRows || cursor.column < 1 || cursor.column > Screen::kColumns + 1) {
        problems.push_back("the cursor is off the screen");
    }
    if (screen.regionTop() < 1 || screen.regionBottom() > Screen::kRows || screen.regionTop() > screen.regionBottom()) {
        problems.push_back("the scrolling region is off the screen");
    }
    return problems;
}

// Points and counters within their rules. During a battle, points never
// pass their maxima.
std::vector<std::string> pointProblems(Game& game, bool inBattle) {
    std::vector<std::string> problems;
    const GameState& s = game.state;
    const auto expect = [&](bool holds, const std::string& what) {
        if (!holds) problems.push_back(what);
    };
    expect(s.loadedCount >= 0 && s.loadedCount <= 2, "loadedCount " + std::to_string(s.loadedCount));
    expect(s.playerCount >= 0 && s.playerCount <= 2, "playerCount " + std::to_string(s.playerCount));
    expect(s.turnPlayer == 1 || s.turnPlayer == 2, "turnPlayer " + std::to_string(s.turnPlayer));
    if (inBattle) expect(s.range == 1 || s.range == 2, "range " + std::to_string(s.range));
    for (int who = 1; who <= 2; ++who) {
        const Combatant& c = game.fighter(who);
        const std::string label = "combatant " + std::to_string(who) + ": ";
        expect(c.statusShown >= 0 && c.statusShown <= 3, label + "statusShown " + std::to_string(c.statusShown));
        expect(c.exp >= 0, label + "exp " + std::to_string(c.exp));
        if (inBattle) {
            expect(c.hp <= c.maxHp, label + "hp " + std::to_string(c.hp) + " above " + std::to_string(c.maxHp));
            expect(c.sp <= c.maxSp, label + "sp " + std::to_string(c.sp) + " above " + std::to_string(c.maxSp));
        }
        const CombatEffects& e = game.effectsOf(who);
        const Int* counters = &e.slowRounds;
        constexpr std::size_t kCounters = sizeof(CombatEffects) / sizeof(Int);
        static_assert(kCounters == 25);
        for (std::size_t i = 0; i < kCounters; ++i) {
            const Int lowest = &counters[i] == &e.reflectCharge ? -1 : 0;
            expect(counters[i] >= lowest, label + "effect counter " + std::to_string(i) + " at " +
                                              std::to_string(counters[i]));
        }
    }
    return problems;
}

// What a battle leaves behind when the main menu comes back: after a
// one-player battle both fighters hold their full points again, and no
// battle leaves a turn's changes of to-hit or to-save on a fighter, where a
// save would keep them as its own.
std::vector<std::string> afterBattleProblems(Game& game) {
    std::vector<std::string> problems;
    for (int who = 1; who <= 2; ++who) {
        const Combatant& c = game.fighter(who);
        const std::string label = "combatant " + std::to_string(who) + ": ";
        if (game.state.playerCount == 1 && (c.hp != c.maxHp || c.sp != c.maxSp)) {
            problems.push_back(label + "hp " + std::to_string(c.hp) + " of " + std::to_string(c.maxHp) + ", sp " +
                               std::to_string(c.sp) + " of " + std::to_string(c.maxSp) + " after a one-player battle");
        }
        if (c.toHit != c.baseToHit || c.toSave != c.baseToSave) {
            problems.push_back(label + "toHit " + std::to_string(c.toHit) + ", toSave " + std::to_string(c.toSave) +
                               " after the battle, against base " + std::to_string(c.baseToHit) + " and " +
                               std::to_string(c.baseToSave));
        }
    }
    return problems;
}

// The main menu's option lines for loadedCount, from row 7 on.
std::vector<std::string> menuLinesFor(Int loadedCount) {
    switch (loadedCount) {
        case 0: return {"4 - Load Player 1 saved game"};
        case 1: return {"4 - Load Player 2 saved game", "5 - Begin 1P battle", "6 - Unload Player 1"};
        default: return {"4 - Begin 2P battle", "5 - Unload Player 2"};
    }
}

std::string trimmedRow(const Screen& screen, int row) {
    std::string text = screen.rowText(row);
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

// What one seed's game is expected to show of its slots, and what it saw.
class SlotModel {
public:
    explicit SlotModel(std::filesystem::path folder) : folder_(std::move(folder)) {
        for (int k = 1; k <= kSlotCount; ++k) stamp_[k] = stampOf(k);
    }

    // A slot file that changed since the last look was just saved from the
    // combatant the save dialog was given.
    void lookForSaves(Game& game, std::vector<std::string>& problems) {
        for (int k = 1; k <= kSlotCount; ++k) {
            const Stamp now = stampOf(k);
            if (now == stamp_[k]) continue;
            stamp_[k] = now;
            ++saves;
            const int who = game.state.turnPlayer;
            const Combatant& c = game.fighter(who);
            const std::string className = c.classId >= 1 && c.classId <= kMaxClasses
                                              ? game.state.classes[c.classId].className.full()
                                              : std::string();
            const auto expected = slotLinesOf(game.nameOf(who), className, c);
            const FileReading file = readRegularFile(path(k), kLargestDataFile);
            if (file.outcome != FileReading::Read || linesOf(unpackItems(file.contents)) != expected) {
                problems.push_back("slot " + std::to_string(k) + " does not unpack to the character saved");
            }
            if (readSlot(game.state, path(k)).state != SlotState::Holding) {
                problems.push_back("slot " + std::to_string(k) + " was saved but cannot be loaded");
            }
            listed_[k] = std::to_string(k) + " - " + expected[0] + " (" + trimBlanks(className) + " lvl%" + expected[2] + ")";
            saved_[k] = expected;
        }
    }

    // The dialogs list every slot as what was saved there last.
    void checkListing(const Screen& screen, bool saving, std::vector<std::string>& problems) const {
        const int first = saving ? 3 : 4;
        for (int k = 1; k <= kSlotCount; ++k) {
            std::string line = listed_[k].empty() ? std::to_string(k) + " - (empty)" : listed_[k];
            const std::size_t gap = line.find('%');
            if (gap != std::string::npos) line.replace(gap, 1, saving ? "" : " ");
            if (trimmedRow(screen, first + k - 1) != line) {
                problems.push_back("the dialog lists slot " + std::to_string(k) + " as \"" +
                                   trimmedRow(screen, first + k - 1) + "\", not \"" + line + "\"");
            }
        }
    }

    // zem-data itself unpacks every slot saved to what was saved there.
    void checkWithTheTool(std::vector<std::string>& problems) const {
        for (int k = 1; k <= kSlotCount; ++k) {
            if (saved_[k].empty()) continue;
            const std::string command = std::string("'") + ZEM_DATA_TOOL + "' unpack '" + path(k).string() + "'";
            FILE* pipe = ::popen(command.c_str(), "r");
            std::string output;
            std::array<char, 4096> buffer{};
            std::size_t got = 0;
            while (pipe != nullptr && (got = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) output.append(buffer.data(), got);
            const int status = pipe != nullptr ? ::pclose(pipe) : -1;
            if (status != 0 || linesOf(output) != saved_[k]) {
                problems.push_back("zem-data unpack does not give slot " + std::to_string(k) + " as saved");
            }
        }
    }

    int saves = 0;

private:
    struct Stamp {
        ino_t inode = 0;
        off_t size = -1;
        long long modified = 0;
        friend bool operator==(const Stamp&, const Stamp&) = default;
    };
    std::filesystem::path path(int k) const { return folder_ / ("zem.sv" + std::to_string(k)); }
    Stamp stampOf(int k) const {
        struct stat info {};
        if (::stat(path(k).c_str(), &info) != 0) return {};
        return {info.st_ino, info.st_size, info.st_mtim.tv_sec * 1'000'000'000LL + info.st_mtim.tv_nsec};
    }

    std::filesystem::path folder_;
    std::array<Stamp, kSlotCount + 1> stamp_{};
    std::array<std::string, kSlotCount + 1> listed_{};
    std::array<std::vector<std::string>, kSlotCount + 1> saved_{};
};

// The main menu shows the options of loadedCount, and each loaded player
// with the hit points it holds.
void checkMenu(Game& game, std::vector<std::string>& problems) {
    const Screen& screen = game.screen;
    const Int loaded = game.state.loadedCount;
    const auto lines = menuLinesFor(loaded);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const int row = 7 + static_cast<int>(i);
        if (trimmedRow(screen, row) != lines[i]) {
            problems.push_back("loadedCount " + std::to_string(loaded) + " but row " + std::to_string(row) + " reads \"" +
                               trimmedRow(screen, row) + "\"");
        }
    }
    static constexpr int kNameCentre[3] = {0, 17, 64};
    static constexpr int kHpColumn[3] = {0, 3, 50};
    for (int who = 1; who <= loaded; ++who) {
        const Combatant& c = game.fighter(who);
        const std::string& name = game.nameOf(who);
        const std::size_t nameColumn = static_cast<std::size_t>(centredColumn(kNameCentre[who], name.size()) - 1);
        const bool named = screen.rowText(kPanelTop).substr(nameColumn).starts_with(name.substr(0, 80 - nameColumn));
        // The menu writes the hit points as a number; a Tab at its question
        // draws the battle's panel instead, which shows them with their
        // maximum or hides them.
        const std::string shown = screen.rowText(kPanelBottom).substr(static_cast<std::size_t>(kHpColumn[who] - 1), 12);
        const bool hpShown = shown.starts_with("HP -" + numberItem(c.hp)) || shown == "HP -        ";
        if (c.hp <= 0 || !named || !hpShown) {
            problems.push_back("player " + std::to_string(who) + " (" + name + ", hp " + std::to_string(c.hp) +
                               ") is loaded but not shown with its hit points: \"" + screen.rowText(kPanelTop) +
                               "\" over \"" + screen.rowText(kPanelBottom) + "\"");
        }
    }
}

struct SoakTotals {
    long long keys = 0;
    long long battles = 0;
    long long casts = 0;
    long long saves = 0;
    long long loads = 0;
    long long starts = 0;
    long long mostSteps = 0;
    std::vector<std::string> problems;
};

// One seed: the program started again and again in one folder until the
// seed's keys are spent.
void soakOneSeed(std::uint64_t seed, long long keys, SoakTotals& totals) {
    char pattern[] = "/tmp/zem-soak-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    const std::filesystem::path folder = pattern;
    std::filesystem::copy_file(std::filesystem::path(ZEM_SHIPPED_DIR) / "plyr.dat", folder / "plyr.dat");
    // Every other seed starts without slot files, as a fresh folder would.
    if (seed % 2 == 0) {
        for (int k = 1; k <= kSlotCount; ++k) {
            std::filesystem::copy_file(std::filesystem::path(ZEM_SHIPPED_DIR) / "empty-slot.sv",
                                       folder / ("zem.sv" + std::to_string(k)));
        }
    }

    Steps steps;
    SoakClock clock(steps);
    SoakDisplay display(steps);
    SoakRandom random(steps, seed);
    RandomKeys randomKeys(clock, seed * 7919 + 1, keys);
    SlotModel slots(folder);
    std::vector<std::string> problems;
    bool inBattle = false;

    // The game's own steps, watched: each visit of the main menu checks the
    // battle before it, and each spell menu counts as a cast.
    struct SoakSteps : ProgramSteps, BattleObserver {
        SoakSteps(bool& battling, std::vector<std::string>& found, SoakTotals& counts)
            : inBattle(battling), problems(found), totals(counts) {}
        void mainMenu(Game& g) override {
            if (inBattle) {
                for (auto& p : afterBattleProblems(g)) problems.push_back(p);
            }
            inBattle = false;
            ProgramSteps::mainMenu(g);
            ++totals.battles;
        }
        void rollInitiative(Game& g) override {
            inBattle = true;
            ProgramSteps::rollInitiative(g);
        }
        void spellChosen(Int, Spell) override { ++totals.casts; }
        bool& inBattle;
        std::vector<std::string>& problems;
        SoakTotals& totals;
    } soakSteps(inBattle, problems, totals);

    bool done = false;
    while (!done && problems.size() < 5) {
        Game game(Services{display, randomKeys, clock, random});
        game.watch(soakSteps);
        game.folder = folder;
        inBattle = false;
        Int loadedBefore = 0;
        long long battlesBefore = totals.battles;
        randomKeys.atPrompt = [&] {
            for (auto& p : screenProblems(game.screen)) problems.push_back(p);
            for (auto& p : pointProblems(game, inBattle)) problems.push_back(p);
            const Screen& screen = game.screen;
            const std::string prompt = trimmedRow(screen, screen.row());
            if (prompt.starts_with("Select option:")) {
                slots.lookForSaves(game, problems);
                checkMenu(game, problems);
                // A rise without a battle in between is a load.
                if (game.state.loadedCount > loadedBefore && totals.battles == battlesBefore) ++totals.loads;
                loadedBefore = game.state.loadedCount;
                battlesBefore = totals.battles;
            } else if (prompt.starts_with("Save? ") || prompt.starts_with("Load? ")) {
                slots.checkListing(screen, prompt.starts_with("Save? "), problems);
            }
            if (problems.size() > 5) throw SeedDone{};
        };
        ++totals.starts;
        try {
            runGame(game, soakSteps);
        } catch (const SeedDone&) {
            done = true;
        }
        randomKeys.atPrompt = nullptr;
        if (!done) slots.lookForSaves(game, problems);
    }
    slots.checkWithTheTool(problems);
    totals.keys += randomKeys.consumed;
    totals.saves += slots.saves;
    totals.mostSteps = std::max(totals.mostSteps, steps.most);
    for (const auto& p : problems) totals.problems.push_back("seed " + std::to_string(seed) + ": " + p);
    std::filesystem::remove_all(folder);
}

TEST(RandomKeySoak, TheWholeGameHoldsItsRulesUnderRandomKeys) {
    const long long keys = setting("ZEM_SOAK_KEYS", kDefaultKeys);
    const long long seeds = setting("ZEM_SOAK_SEEDS", kDefaultSeeds);
    SoakTotals totals;
    for (long long seed = 1; seed <= seeds && totals.problems.empty(); ++seed) {
        soakOneSeed(static_cast<std::uint64_t>(seed), std::max(1LL, keys / seeds), totals);
    }
    for (std::size_t i = 0; i < totals.problems.size() && i < 10; ++i) ADD_FAILURE() << totals.problems[i];
    std::printf("soak: %lld keys over %lld seeds, %lld program starts, %lld battles, %lld casts, %lld saves, "
                "%lld loads; at most %lld steps between two keys\n",
                totals.keys, seeds, totals.starts, totals.battles, totals.casts, totals.saves, totals.loads,
                totals.mostSteps);
    EXPECT_LE(totals.mostSteps, kMostStepsPerKey) << "a key waited too long to be taken";
    // The soak must reach what it is meant to check.
    EXPECT_GT(totals.battles, seeds);
    EXPECT_GT(totals.casts, 0);
    EXPECT_GT(totals.saves, 0);
    EXPECT_GT(totals.loads, 0);
}

// The checks themselves find what they look for.
TEST(RandomKeySoak, TheScreenCheckFindsAControlCharacterAndAForeignColour) {
    Screen screen;
    EXPECT_TRUE(screenProblems(screen).empty());
    screen.locate(30, 80);
    screen.print("\a");
    ASSERT_EQ(screenProblems(screen).size(), 1u);
    EXPECT_EQ(screenProblems(screen)[0], "row 30 column 80 holds code 7 in colour 7");
    screen.reset();
    screen.setColour(4);
    screen.print("x");
    EXPECT_EQ(screenProblems(screen).size(), 1u);
}

TEST(RandomKeySoak, ThePointCheckFindsPointsAboveTheirMaximaOnlyInABattle) {
    test::HeadlessGame h;
    h.game.state.turnPlayer = 1;
    h.game.state.range = 2;
    h.game.fighter(2).hp = 31;
    h.game.fighter(2).maxHp = 30;
    EXPECT_TRUE(pointProblems(h.game, false).empty());
    EXPECT_EQ(pointProblems(h.game, true), std::vector<std::string>{"combatant 2: hp 31 above 30"});
    h.game.effectsOf(1).reflectCharge = -1;
    h.game.effectsOf(1).smokeStrength = -1;
    EXPECT_EQ(pointProblems(h.game, false), std::vector<std::string>{"combatant 1: effect counter 24 at -1"});
}

TEST(RandomKeySoak, TheAfterBattleCheckFindsPointsNotRestoredAfterAOnePlayerBattle) {
    test::HeadlessGame h;
    h.game.state.playerCount = 1;
    Combatant& player = h.game.fighter(1);
    player.hp = player.maxHp = 20;
    player.sp = player.maxSp = 6;
    EXPECT_TRUE(afterBattleProblems(h.game).empty());
    player.sp = 4;
    EXPECT_EQ(afterBattleProblems(h.game),
              std::vector<std::string>{"combatant 1: hp 20 of 20, sp 4 of 6 after a one-player battle"});
    // A two-player battle unloads both players instead.
    h.game.state.playerCount = 2;
    player.hp = player.sp = 0;
    EXPECT_TRUE(afterBattleProblems(h.game).empty());
}

TEST(RandomKeySoak, TheAfterBattleCheckFindsATurnsToHitOrToSaveLeftOnAFighter) {
    test::HeadlessGame h;
    h.game.state.playerCount = 2;
    for (int who = 1; who <= 2; ++who) {
        Combatant& c = h.game.fighter(who);
        c.toHit = c.baseToHit = 9;
        c.toSave = c.baseToSave = 12;
    }
    EXPECT_TRUE(afterBattleProblems(h.game).empty());
    h.game.fighter(2).toSave = 10;
    EXPECT_EQ(afterBattleProblems(h.game),
              std::vector<std::string>{"combatant 2: toHit 9, toSave 10 after the battle, against base 9 and 12"});
    h.game.fighter(2).toSave = 12;
    h.game.fighter(1).toHit = 7;
    EXPECT_EQ(afterBattleProblems(h.game).size(), 1u);
}

TEST(RandomKeySoak, TheMenuCheckFindsALoadedPlayerTheMenuDoesNotShow) {
    test::HeadlessGame h;
    Screen& screen = h.game.screen;
    h.game.state.loadedCount = 1;
    h.game.nameOf(1) = "Ann";
    h.game.fighter(1).hp = 12;
    screen.locate(7, 1);
    screen.print("4 - Load Player 2 saved game");
    screen.locate(8, 1);
    screen.print("5 - Begin 1P battle");
    screen.locate(9, 1);
    screen.print("6 - Unload Player 1");
    screen.locate(kPanelTop, centredColumn(17, 3));
    screen.print("Ann");
    std::vector<std::string> problems;
    screen.locate(kPanelBottom, 3);
    screen.print("HP - 12 ");
    checkMenu(h.game, problems);
    EXPECT_TRUE(problems.empty());
    h.game.state.loadedCount = 2;
    checkMenu(h.game, problems);
    EXPECT_FALSE(problems.empty());
}

}  // namespace
}  // namespace zem
