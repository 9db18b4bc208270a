// Replays the benchmarks' battles and prints one digest of everything they
// showed: every screen presented (characters, colours, cursor), every random
// draw and every key. A change meant only to make battles faster must leave
// the digests as they were.
//
// Run: build/tools/zem_trace [battles]   (default 2000 of each kind)
//
// With --seeds S N it prints one line per seed and kind instead: N battles of
// each kind for each of the seeds 1 to S, so that a difference shows which
// seed's battles it lies in. tests/trace_digests.txt keeps that output for
// 50 seeds of 10 battles; a test compares the game with it. The battles with
// spells play the classes of tests/fixtures/trace-classes.txt, a frozen copy
// of the data file, so that tuning the shipped file leaves the digests alone.
//
// With --unwatched S N it plays the battles of --seeds twice, on a watched
// screen and on one no one watches, and holds the second to the first:
// what the game decides must be the same (every draw, every key, every
// present with the region and the palette it shows, the hit points after
// each battle), though the unwatched screen draws nothing; it prints a line
// per kind and fails on the first difference.
//
// With --plain weapons|spells N it only plays N battles of one kind as the
// benchmarks do (no digest, the game's own generator), for counting
// instructions: run it under callgrind with N and with 0 and divide the
// difference by N.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "arenas.h"
#include "console/screen.h"
#include "console/system.h"

namespace {

// FNV-1a over bytes, 64 bits.
struct Digest {
    std::uint64_t value = 14695981039346656037ULL;
    void add(const void* data, std::size_t size) {
        const auto* bytes = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < size; ++i) {
            value ^= bytes[i];
            value *= 1099511628211ULL;
        }
    }
    template <typename T>
    void addValue(const T& v) {
        add(&v, sizeof v);
    }
};

struct DigestDisplay : zem::Display {
    void present(const zem::Screen& screen) override {
        for (int row = 1; row <= zem::Screen::kRows; ++row) {
            for (int column = 1; column <= zem::Screen::kColumns; ++column) {
                const zem::Screen::Cell& cell = screen.cell(row, column);
                digest.addValue(cell.ch);
                digest.addValue(cell.colour);
            }
        }
        const zem::Screen::Cursor cursor = screen.cursor();
        digest.addValue(cursor.row);
        digest.addValue(cursor.column);
        ++presents;
    }
    Digest digest;
    long long presents = 0;
};

// What a screen keeps whether or not anyone watches it, at every present.
struct ShapeDisplay : zem::Display {
    void present(const zem::Screen& screen) override {
        const zem::Rgb palette = screen.palette15();
        for (int value : {screen.regionTop(), screen.regionBottom(), palette.red, palette.green, palette.blue}) {
            digest.addValue(value);
        }
        ++presents;
    }
    Digest digest;
    long long presents = 0;
};

// A generator of its own, so that the digest does not change with the game's.
struct SplitMixRandom : zem::RandomSource {
    explicit SplitMixRandom(std::uint64_t seed) : state(seed) {}
    double fraction() override {
        std::uint64_t z = (state += 0x9e3779b97f4a7c15ULL);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
        z ^= z >> 31;
        const double f = static_cast<double>(z >> 11) * 0x1.0p-53;
        digest.addValue(f);
        ++draws;
        return f;
    }
    Digest digest;
    long long draws = 0;
    std::uint64_t state;
};

template <typename ArenaT>
void replay(const char* kind, long long battles, std::uint64_t seed = 42) {
    Digest digest;
    ArenaT arena{seed};
    for (long long i = 0; i < battles; ++i) {
        arena.playOneBattle();
        digest.addValue(arena.game.fighter(1).hp);
        digest.addValue(arena.game.fighter(2).hp);
    }
    digest.addValue(arena.keys.keys);
    digest.addValue(arena.display.digest.value);
    digest.addValue(arena.random.digest.value);
    std::printf("%s: %016llx (%lld presents, %lld keys, %lld draws)\n", kind,
                static_cast<unsigned long long>(digest.value), arena.display.presents, arena.keys.keys,
                arena.random.draws);
}

// One kind's battles of a seed, watched or not: the digest of all but the cells.
template <typename ArenaT>
std::string shapeOf(long long battles, std::uint64_t seed, bool watched) {
    Digest digest;
    ArenaT arena{seed};
    arena.game.screen.setWatched(watched);
    for (long long i = 0; i < battles; ++i) {
        arena.playOneBattle();
        digest.addValue(arena.game.fighter(1).hp);
        digest.addValue(arena.game.fighter(2).hp);
    }
    char text[160];
    std::snprintf(text, sizeof text, "%016llx %016llx (%lld presents, %lld keys, %lld draws)",
                  static_cast<unsigned long long>(digest.value),
                  static_cast<unsigned long long>(arena.display.digest.value ^ arena.random.digest.value),
                  arena.display.presents, arena.keys.keys, arena.random.draws);
    return text;
}

template <typename ArenaT>
bool sameUnwatched(const char* kind, long long seeds, long long battles) {
    for (long long seed = 1; seed <= seeds; ++seed) {
        const std::string watched = shapeOf<ArenaT>(battles, static_cast<std::uint64_t>(seed), true);
        const std::string unwatched = shapeOf<ArenaT>(battles, static_cast<std::uint64_t>(seed), false);
        if (watched != unwatched) {
            std::printf("%s, seed %lld: watched %s, unwatched %s\n", kind, seed, watched.c_str(), unwatched.c_str());
            return false;
        }
    }
    std::printf("%s: %lld seeds of %lld battles the same unwatched\n", kind, seeds, battles);
    return true;
}

}  // namespace

template <typename ArenaT>
void playPlain(long long battles) {
    ArenaT arena;
    for (long long i = 0; i < battles; ++i) arena.playOneBattle();
}

int main(int argc, char** argv) {
    if (argc == 4 && std::string(argv[1]) == "--plain") {
        const long long battles = std::atoll(argv[3]);
        using zem::test::NoDisplay;
        if (std::string(argv[2]) == "weapons") {
            playPlain<zem::arenas::Arena<NoDisplay, zem::SeededRandom>>(battles);
        } else {
            playPlain<zem::arenas::SpellArena<NoDisplay, zem::SeededRandom>>(battles);
        }
        return 0;
    }
    if (argc == 4 && std::string(argv[1]) == "--unwatched") {
        const long long seeds = std::atoll(argv[2]);
        const long long battles = std::atoll(argv[3]);
        const bool weapons = sameUnwatched<zem::arenas::Arena<ShapeDisplay, SplitMixRandom>>("weapons", seeds, battles);
        const bool spells =
            sameUnwatched<zem::arenas::SpellArena<ShapeDisplay, SplitMixRandom>>("spells", seeds, battles);
        return weapons && spells ? 0 : 1;
    }
    if (argc == 4 && std::string(argv[1]) == "--seeds") {
        const long long seeds = std::atoll(argv[2]);
        const long long battles = std::atoll(argv[3]);
        for (long long seed = 1; seed <= seeds; ++seed) {
            std::printf("seed %lld ", seed);
            replay<zem::arenas::Arena<DigestDisplay, SplitMixRandom>>("weapons", battles,
                                                                      static_cast<std::uint64_t>(seed));
            std::printf("seed %lld ", seed);
            replay<zem::arenas::SpellArena<DigestDisplay, SplitMixRandom>>("spells", battles,
                                                                           static_cast<std::uint64_t>(seed));
        }
        return 0;
    }
    const long long battles = argc > 1 ? std::atoll(argv[1]) : 2000;
    replay<zem::arenas::Arena<DigestDisplay, SplitMixRandom>>("weapons", battles);
    replay<zem::arenas::SpellArena<DigestDisplay, SplitMixRandom>>("spells", battles);
    return 0;
}
