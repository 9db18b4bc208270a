// How the balance simulator plays its battles: one game a thread, each battle
// seeded from where it stands in the run, its choices and its end tallied.
#include "app/balance.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <optional>
#include <thread>

#include "combat/end_battle.h"
#include "core/flow.h"
#include "core/records/game.h"
#include "data/character.h"
#include "data/levels.h"

namespace zem::balance {

Interval wilsonInterval(long long successes, long long trials) {
    if (trials <= 0) return {};
    constexpr double z = 1.959963984540054;  // the normal quantile of 97.5%
    const double n = static_cast<double>(trials);
    const double p = static_cast<double>(successes) / n;
    const double z2n = z * z / n;
    const double centre = (p + z2n / 2.0) / (1.0 + z2n);
    const double half = z / (1.0 + z2n) * std::sqrt(p * (1.0 - p) / n + z2n / (4.0 * n));
    return {std::max(0.0, centre - half), std::min(1.0, centre + half)};
}

Tally& Tally::operator+=(const Tally& more) {
    battles += more.battles;
    firstWins += more.firstWins;
    secondWins += more.secondWins;
    doubleKnockOuts += more.doubleKnockOuts;
    ties += more.ties;
    rounds += more.rounds;
    for (std::size_t side = 0; side < 2; ++side) {
        for (std::size_t a = 0; a < actions[side].size(); ++a) actions[side][a] += more.actions[side][a];
        for (std::size_t e = 0; e < spells[side].size(); ++e) spells[side][e] += more.spells[side][e];
    }
    for (std::size_t d = 0; d < byOpponentLevel.size(); ++d) {
        byOpponentLevel[d] += more.byOpponentLevel[d];
        winsByOpponentLevel[d] += more.winsByOpponentLevel[d];
    }
    return *this;
}

CareerTally& CareerTally::operator+=(const CareerTally& more) {
    players += more.players;
    battles += more.battles;
    wins += more.wins;
    withinFive += more.withinFive;
    neverRose += more.neverRose;
    return *this;
}

const Tally& Report::pairing(std::size_t levelIndex, int first, int second) const {
    const std::size_t classes = classNames.size();
    return levels.at(levelIndex)
        .pairings.at(static_cast<std::size_t>(first - 1) * classes + static_cast<std::size_t>(second - 1));
}

namespace {

// The machine a simulated battle runs on: nothing shown, no waiting, a blank
// for every key the game waits for ("Press any key...", the end of a battle).
struct QuietDisplay : Display {
    void present(const Screen&) override {}
};

struct NeverWaitingClock : Clock {
    Micros now() override { return now_; }
    void waitUntil(Micros deadline) override { now_ = std::max(now_, deadline); }
    Micros now_{0};
};

struct BlankKeys : KeySource {
    std::optional<std::string> readKey(std::optional<Micros>) override { return std::string(1, ' '); }
    void discardWaiting() override {}
};

// A battle past the round cap or the draw cap.
struct CapReached {};

enum class Outcome { FirstWins, SecondWins, DoubleKnockOut, Tie };

// SplitMix64's finaliser: nearby inputs give unrelated seeds.
std::uint64_t mixed(std::uint64_t z) {
    z += 0x9e3779b97f4a7c15ULL;
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

// One battle's own seed, from all that names it and nothing else.
std::uint64_t battleSeed(std::uint64_t seed, Mode mode, Int level, std::size_t pairing, long long battle) {
    std::uint64_t h = mixed(seed);
    h = mixed(h ^ static_cast<std::uint64_t>(mode));
    h = mixed(h ^ static_cast<std::uint64_t>(level));
    h = mixed(h ^ pairing);
    return mixed(h ^ static_cast<std::uint64_t>(battle));
}

// The attacks of either distance count as one.
std::size_t actionIndex(Action action) {
    switch (action) {
        case Action::MeleeAttack:
        case Action::MissileAttack: return 0;
        case Action::Advance: return 1;
        case Action::Cast: return 2;
        default: return kActionNames.size();
    }
}

// One thread's game: the loaded tables, the game's own rules, and what it
// is told of the rounds, the choices and the end of each battle.
class BattleGround final : public BattleObserver {
    // The machine the game runs on, made before the game that refers to it.
    QuietDisplay display_;
    NeverWaitingClock clock_;
    BlankKeys keys_;
    SeededRandom random_{0};

public:
    Game game{Services{display_, keys_, clock_, random_}};

    explicit BattleGround(const GameState& tables) {
        game.state = tables;
        game.screen.setWatched(false);  // no one sees these battles: they cost the rules alone
        game.state.playerCount = 1;
        game.state.computerPlaysBoth = true;
        game.watch(*this);
    }

    // A battle past the round cap, or past the cap of its draws, is stopped
    // where it stands: a tie.
    void roundBegins() override {
        if (++rounds_ > kRoundCap || pastDrawCap()) throw CapReached{};
    }
    void actionChosen(Int who, Action action) override {
        if (pastDrawCap()) throw CapReached{};
        const std::size_t a = actionIndex(action);
        if (a < kActionNames.size()) ++watched_->actions[side(who)][a];
    }
    void spellChosen(Int who, Spell spell) override {
        ++watched_->spells[side(who)][numberOf(spell)];
        if (casts_ != nullptr) countCast(game.fighter(who), spell == Spell::Exit);
    }
    // Who fell is noted as the battle is decided, before the game settles it.
    void battleEnded(const BattleEnd& end) override {
        if (end.how == BattleEnding::EndGame) return;
        const bool firstDown = end.hp1 <= 0;
        const bool secondDown = end.hp2 <= 0;
        decided_ = firstDown && secondDown ? Outcome::DoubleKnockOut
                   : firstDown             ? Outcome::SecondWins
                                           : Outcome::FirstWins;
        winner_ = end.winner;
    }

    // Where the casts of the battles to come are counted; none when null.
    void countCastsInto(CastTally* casts) { casts_ = casts; }

    void reseed(std::uint64_t seed) {
        random_ = SeededRandom{seed};
        seed_ = seed;
    }

    // The computer's opponent of a class and level: the game's own building
    // rule, drawn until it gives that class at that level (one draw in three
    // gives the level asked for), so its values follow that rule exactly.
    // An opponent of another class or level is thrown away before it grows.
    Combatant grownFighter(Int classId, Int level) {
        const Int playerLevel = game.fighter(1).level;
        game.fighter(1).level = level;  // the opponent's level is drawn around it
        drawOpponentOf([&](const Combatant& c) { return c.classId == classId && c.level == level; });
        learnOpponentSpells(game);
        game.fighter(1).level = playerLevel;
        return game.fighter(2);
    }

    // A player character of a class and level: a new character's starting
    // rolls (the computer's starting rolls are the same, weapons drawn as the
    // computer draws them), then the game's own level-up once per level.
    Combatant playerOfLevel(Int classId, Int level) {
        Combatant c = grownFighter(classId, 0);
        c.level = 1;
        c.exp = 0;
        c.spells = spellsUpToLevel(game.state, classId, 1);
        c.maxHp = c.hp;
        c.maxSp = c.sp;
        while (c.level < level) levelUp(game, c);
        c.hp = c.maxHp;
        c.sp = c.maxSp;
        return c;
    }

    // The opponent the game builds for player 1, kept to one class.
    void buildOpponentOfClass(Int classId) {
        drawOpponentOf([&](const Combatant& c) { return c.classId == classId; });
        learnOpponentSpells(game);
    }

    // Two fresh fighters, no counters left from before.
    Outcome fight(const Combatant& first, const Combatant& second, Tally& tally) {
        game.fighter(1) = first;
        game.fighter(2) = second;
        game.state.effects = {};
        return playLoadedBattle(tally);
    }

    // The fighters in the slots as they stand, with what their counters hold.
    Outcome playLoadedBattle(Tally& tally) {
        GameState& s = game.state;
        watched_ = &tally;
        rounds_ = 0;
        drawsBefore_ = random_.drawsSince(seed_);
        game.nameOf(1) = "Player";
        game.nameOf(2) = "Computer";
        s.turnPlayer = 1;
        s.battleOver = 0;
        s.redoAction = 0;
        setUpBattle(game);
        Outcome outcome = Outcome::Tie;
        try {
            playBattle(game);
            outcome = decided_;
        } catch (const CapReached&) {
            abandonBattle(game);  // a tie leaves the fighters as End Game does
        }
        ++tally.battles;
        tally.rounds += std::min(rounds_, kRoundCap);
        switch (outcome) {
            case Outcome::FirstWins: ++tally.firstWins; break;
            case Outcome::SecondWins: ++tally.secondWins; break;
            case Outcome::DoubleKnockOut: ++tally.doubleKnockOuts; break;
            case Outcome::Tie: ++tally.ties; break;
        }
        return outcome;
    }

    // A new player of the class from level 1 against the opponents the game
    // builds, battle after battle as the main menu leaves them, until level 2.
    CareerTally career(Int classId) {
        CareerTally result;
        result.players = 1;
        game.fighter(1) = playerOfLevel(classId, 1);
        game.state.effects = {};
        Tally scratch;
        for (int battle = 1; battle <= kCareerCap; ++battle) {
            buildComputerOpponent(game);
            if (playLoadedBattle(scratch) != Outcome::Tie && winner_ == 1) ++result.wins;
            ++result.battles;
            if (game.fighter(1).level >= 2) {
                if (battle <= 5) ++result.withinFive;
                return result;
            }
        }
        ++result.neverRose;
        return result;
    }

private:
    // Computer opponents drawn one after another until one suits, by its
    // class and level; only that one grows.
    template <typename Suits>
    void drawOpponentOf(const Suits& suits) {
        for (;;) {
            drawOpponentUpToLevel(game);
            if (suits(game.fighter(2))) break;
            passOpponentGrowth(game);
        }
        growOpponent(game);
    }

    static std::size_t side(Int who) { return who == 1 ? 0 : 1; }
    void countCast(const Combatant& caster, bool gaveUp) {
        CastCount& count = (*casts_)[{caster.classId, caster.level}];
        ++count.casts;
        if (gaveUp) ++count.gaveUp;
    }
    bool pastDrawCap() const { return random_.drawsSince(seed_) - drawsBefore_ > kDrawCap; }

    Tally* watched_ = nullptr;
    CastTally* casts_ = nullptr;
    int rounds_ = 0;
    std::uint64_t seed_ = 0;
    std::uint64_t drawsBefore_ = 0;
    Outcome decided_ = Outcome::Tie;
    Int winner_ = 0;
};

// The work of a run, one unit a battle of a table or a new player followed.
struct Plan {
    const Settings& settings;
    std::size_t classes;
    std::size_t pairings() const { return classes * classes; }
    long long tableUnits() const {
        return static_cast<long long>(settings.levels.size() * pairings()) * settings.battles;
    }
    long long careerUnits() const {
        return settings.mode == Mode::OnePlayer ? static_cast<long long>(classes) * settings.battles : 0;
    }
    long long units() const { return tableUnits() + careerUnits(); }
};

struct Results {
    std::vector<Tally> tallies;  // [level index * pairings + pairing]
    std::vector<CareerTally> careers;
    CastTally casts;
    explicit Results(const Plan& plan)
        : tallies(plan.settings.levels.size() * plan.pairings()), careers(plan.classes) {}
    Results& operator+=(const Results& more) {
        for (std::size_t i = 0; i < tallies.size(); ++i) tallies[i] += more.tallies[i];
        for (std::size_t i = 0; i < careers.size(); ++i) careers[i] += more.careers[i];
        for (const auto& [key, count] : more.casts) {
            casts[key].casts += count.casts;
            casts[key].gaveUp += count.gaveUp;
        }
        return *this;
    }
};

void playTableBattle(BattleGround& ground, const Plan& plan, long long unit, Results& results) {
    const Settings& settings = plan.settings;
    const auto perLevel = static_cast<long long>(plan.pairings()) * settings.battles;
    const auto levelIndex = static_cast<std::size_t>(unit / perLevel);
    const auto pairing = static_cast<std::size_t>((unit % perLevel) / settings.battles);
    const long long battle = unit % settings.battles;
    const Int level = settings.levels[levelIndex];
    const auto first = static_cast<Int>(pairing / plan.classes + 1);
    const auto second = static_cast<Int>(pairing % plan.classes + 1);
    ground.reseed(battleSeed(settings.seed, settings.mode, level, pairing, battle));
    Tally& tally = results.tallies[levelIndex * plan.pairings() + pairing];
    if (settings.mode == Mode::EqualLevels) {
        const Combatant a = ground.grownFighter(first, level);
        const Combatant b = ground.grownFighter(second, level);
        ground.fight(a, b, tally);
        return;
    }
    Game& game = ground.game;
    game.fighter(1) = ground.playerOfLevel(first, level);
    ground.buildOpponentOfClass(second);
    // The opponent's level is the player's, one more or one less.
    const auto drawn = static_cast<std::size_t>(std::clamp(game.fighter(2).level - level + 1, 0, 2));
    game.state.effects = {};
    const bool won = ground.playLoadedBattle(tally) == Outcome::FirstWins;
    ++tally.byOpponentLevel[drawn];
    if (won) ++tally.winsByOpponentLevel[drawn];
}

void followCareer(BattleGround& ground, const Plan& plan, long long unit, Results& results) {
    const Settings& settings = plan.settings;
    const auto classIndex = static_cast<std::size_t>(unit / settings.battles);
    const long long player = unit % settings.battles;
    // Level 0 names no table level, so these seeds are the careers' own.
    ground.reseed(battleSeed(settings.seed, settings.mode, 0, classIndex, player));
    results.careers[classIndex] += ground.career(static_cast<Int>(classIndex + 1));
}

void playUnits(BattleGround& ground, const Plan& plan, long long from, long long to, Results& results) {
    for (long long unit = from; unit < to; ++unit) {
        const bool table = unit < plan.tableUnits();
        ground.countCastsInto(table ? &results.casts : nullptr);
        if (table) {
            playTableBattle(ground, plan, unit, results);
        } else {
            followCareer(ground, plan, unit - plan.tableUnits(), results);
        }
    }
}

// Workers take units a chunk at a time; the calling thread reports progress
// until they are done. Every sum is of whole numbers, so the order in which
// the chunks are played and added does not change the result.
Results playAll(const GameState& tables, const Plan& plan, unsigned threads,
                const std::function<void(double)>& progress) {
    constexpr long long kChunk = 64;
    const long long units = plan.units();
    std::atomic<long long> next{0};
    std::atomic<long long> done{0};
    Results total(plan);
    std::mutex mutex;
    std::condition_variable finished;
    unsigned running = std::max(1U, threads);
    std::exception_ptr failure;

    auto work = [&] {
        try {
            BattleGround ground(tables);
            Results mine(plan);
            for (long long from = next.fetch_add(kChunk); from < units; from = next.fetch_add(kChunk)) {
                const long long to = std::min(units, from + kChunk);
                playUnits(ground, plan, from, to, mine);
                done += to - from;
            }
            const std::lock_guard lock(mutex);
            total += mine;
        } catch (...) {
            const std::lock_guard lock(mutex);
            if (!failure) failure = std::current_exception();
            next = units;
        }
        const std::lock_guard lock(mutex);
        --running;
        finished.notify_all();
    };

    std::vector<std::thread> workers;
    for (unsigned t = 0; t < std::max(1U, threads); ++t) workers.emplace_back(work);
    {
        std::unique_lock lock(mutex);
        while (running > 0) {
            if (progress) {
                lock.unlock();
                progress(units == 0 ? 1.0 : static_cast<double>(done.load()) / static_cast<double>(units));
                lock.lock();
            }
            finished.wait_for(lock, std::chrono::milliseconds(100), [&] { return running == 0; });
        }
    }
    for (std::thread& worker : workers) worker.join();
    if (failure) std::rethrow_exception(failure);
    if (progress) progress(1.0);
    return total;
}

}  // namespace

Report simulate(const GameState& tables, const Settings& settings, const std::function<void(double)>& progress) {
    Report report;
    report.settings = settings;
    const auto classes = static_cast<std::size_t>(std::clamp<int>(tables.classCount, 0, kMaxClasses));
    for (std::size_t c = 1; c <= classes; ++c) {
        report.classNames.push_back(tables.classes[c].className.trimmed());
        report.highestLevels.push_back(highestReachableLevel(tables.classes[c].firstExpNext));
    }
    const Plan plan{settings, classes};
    Results results = playAll(tables, plan, settings.threads, progress);
    for (std::size_t l = 0; l < settings.levels.size(); ++l) {
        LevelTable table;
        table.level = settings.levels[l];
        const auto from = results.tallies.begin() + static_cast<std::ptrdiff_t>(l * plan.pairings());
        table.pairings.assign(from, from + static_cast<std::ptrdiff_t>(plan.pairings()));
        report.levels.push_back(std::move(table));
    }
    if (settings.mode == Mode::OnePlayer) report.careers = results.careers;
    report.casts = std::move(results.casts);
    return report;
}

}  // namespace zem::balance
