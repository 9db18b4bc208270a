#pragma once
// What the fuzz targets share: the shipped files packed from their readable
// sources, a folder of the process's own, a random source that runs dry, a
// short battle between two characters, and the one way a target reports a
// finding (an abort, which libFuzzer keeps as a crash with its input).

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "console/platform.h"
#include "console/seeded_random.h"
#include "core/records/state.h"

namespace zem::fuzz {

// The data file and the empty slot as the build ships them, packed here from
// share/ with the data tool's own packing.
const std::string& shippedDataFile();
const std::string& emptySlotFile();

// An empty folder of this process's own; emptied again at every call.
const std::filesystem::path& freshFolder();
void writeFile(const std::filesystem::path& path, std::string_view contents);

// Stops the run: the input found something no input may do.
[[noreturn]] void finding(const std::string& what);

// Thrown when a bounded source has given all it may: the run ends there, as a
// test's key script running out ends a test's game.
struct RanDry {};

// The game's own generator for at most `limit` draws, so that no input can
// make a run go on for ever (a battle between two who cannot hurt each other
// never ends by the rules).
class BoundedRandom : public RandomSource {
public:
    BoundedRandom(std::uint64_t seed, long long limit) : random_(seed), left_(limit) {}
    double fraction() override {
        if (left_-- <= 0) throw RanDry{};
        return random_.fraction();
    }

private:
    SeededRandom random_;
    long long left_;
};

// A few bytes of the input as a seed (fewer bytes: fewer seeds).
std::uint64_t seedFrom(std::string_view bytes);

// Combatants 1 and 2 of a game on the given tables fight one battle with the
// computer's rules choosing for both, as a one-player battle ends (experience,
// levels, the end's key); the battle stops early once `draws` random numbers
// have been drawn. The tables must have passed the loader.
void fightBattle(const GameState& tables, const Combatant& one, const Combatant& two, std::uint64_t seed,
                 long long draws);

// A character of the loaded classes as the computer builds its opponents.
Combatant computerCharacter(const GameState& tables, Int level, std::uint64_t seed);

// The loaded tables in words, for comparing two loadings.
std::string tablesText(const GameState& state);

}  // namespace zem::fuzz
