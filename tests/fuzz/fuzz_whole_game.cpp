// The whole game, headless, from start-up: its data file and slot files and
// every key come from the input, so it goes through menus, creation, battles,
// saves and loads in a folder of its own. Every run ends in a refusal at
// start-up, in leaving the game, or when its keys or its dice run out; a save
// never leaves its temporary file behind.
//
// The input: one byte choosing the files (two bits each: the data file, then
// slots 1 to 3), four bytes of seed, the files taken from the input (two bytes
// of length, low first, then the bytes), then the keys. Among the keys, 0x01
// is a paste, 0x02 and a byte an extended key, 0x03 and a byte a key pressed
// that many 25 ms after the one before, 0x04 a key typed ahead; a byte from
// 0x80 is an extended key of its own and any other byte the key it is.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "console/terminal/key_decoder.h"
#include "core/flow.h"
#include "core/records/game.h"
#include "fuzz_support.h"
#include "harness/headless.h"
#include "menu/slot_file.h"

namespace {

constexpr long long kDraws = 2'000'000;

class Input {
public:
    explicit Input(std::string_view bytes) : rest_(bytes) {}
    bool empty() const { return rest_.empty(); }
    unsigned char byte() {
        if (rest_.empty()) return 0;
        const auto b = static_cast<unsigned char>(rest_[0]);
        rest_.remove_prefix(1);
        return b;
    }
    std::string_view bytes(std::size_t n) {
        n = std::min(n, rest_.size());
        const std::string_view taken = rest_.substr(0, n);
        rest_.remove_prefix(n);
        return taken;
    }
    std::string_view file() {
        const std::size_t low = byte();
        return bytes(low | static_cast<std::size_t>(byte()) << 8);
    }

private:
    std::string_view rest_;
};

// A character the game itself could have saved.
std::string savedCharacter(int slot) {
    zem::SlotRecord r;
    r.name = slot == 2 ? "Merlin" : "Conan";
    r.className = slot == 2 ? "Wizard" : "Fighter";
    r.level = static_cast<zem::Int>(slot);
    r.hp = 25;
    r.sp = slot == 2 ? 18 : 0;
    r.toHit = 11;
    r.toSave = 12;
    r.toCast = slot == 2 ? 6 : 20;
    r.init = 6;
    r.meleeWeapon = 1;
    r.missileWeapon = 3;
    r.spells = slot == 2 ? "Bolt Transmute Slow Shield" : "";
    r.exp = 40;
    r.expNext = 200;
    return zem::slotFileText(r);
}

void layOutFiles(Input& input, const std::filesystem::path& folder) {
    const unsigned choice = input.byte();
    zem::fuzz::writeFile(folder / "plyr.dat", (choice & 3) == 3 ? input.file() : zem::fuzz::shippedDataFile());
    for (int k = 1; k <= zem::kSlotCount; ++k) {
        const auto path = folder / ("zem.sv" + std::to_string(k));
        switch (choice >> (2 * k) & 3) {
            case 0: break;  // missing
            case 1: zem::fuzz::writeFile(path, zem::fuzz::emptySlotFile()); break;
            case 2: zem::fuzz::writeFile(path, savedCharacter(k)); break;
            default: zem::fuzz::writeFile(path, input.file()); break;
        }
    }
}

void scriptKeys(Input& input, zem::test::ScriptedKeys& keys) {
    using zem::Micros;
    enum class When { AtPrompt, After, Ahead } when = When::AtPrompt;
    Micros gap{0};
    while (!input.empty()) {
        const unsigned char b = input.byte();
        std::string key;
        if (b == 0x03) {
            when = When::After;
            gap = Micros{25'000LL * input.byte()};
            continue;
        }
        if (b == 0x04) {
            when = When::Ahead;
            continue;
        }
        if (b == 0x01) {
            key = zem::keys::kPaste;
        } else if (b == 0x02) {
            key = std::string(1, '\0') + static_cast<char>(input.byte());
        } else if (b >= 0x80) {
            key = std::string(1, '\0') + static_cast<char>(b);
        } else {
            key = std::string(1, static_cast<char>(b));
        }
        switch (when) {
            case When::AtPrompt: keys.press(key); break;
            case When::After: keys.pressAfter(gap, key); break;
            case When::Ahead: keys.typeAhead(key); break;
        }
        when = When::AtPrompt;
    }
}

// ZEM_FUZZ_SHOW=1 prints where an input left the game, to see what a corpus
// file reaches.
void show(const zem::Game& game, const char* end) {
    if (std::getenv("ZEM_FUZZ_SHOW") == nullptr) return;
    std::fprintf(stderr, "ended by %s, loadedCount %d\n", end, game.state.loadedCount);
    for (int row = 1; row <= zem::Screen::kRows; ++row) std::fprintf(stderr, "|%s|\n", game.screen.rowText(row).c_str());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace zem;
    Input input(std::string_view(reinterpret_cast<const char*>(data), size));
    const std::filesystem::path& folder = fuzz::freshFolder();
    layOutFiles(input, folder);
    const std::uint64_t seed = fuzz::seedFrom(input.bytes(4));

    test::FakeClock clock;
    test::ScriptedKeys keys{clock};
    test::NoDisplay display;
    fuzz::BoundedRandom random(seed, kDraws);
    scriptKeys(input, keys);
    // Knows when the data file has been read: a fatal error after that is a finding.
    struct Steps : ProgramSteps {
        bool started = false;
        void loadGameData(Game& g) override {
            ProgramSteps::loadGameData(g);
            started = true;
        }
    } steps;
    const bool& started = steps.started;
    Game game(Services{display, keys, clock, random});
    game.folder = folder;
    try {
        runGame(game, steps);
        show(game, "leaving");
    } catch (const FatalError& error) {
        if (started) fuzz::finding(std::string("a fatal error after start-up: ") + error.what());
        show(game, "a refusal");
    } catch (const test::ScriptExhausted&) {
        show(game, "the keys running out");
    } catch (const fuzz::RanDry&) {
        show(game, "the dice running out");
    }
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().filename().string().find(".new.") != std::string::npos) {
            fuzz::finding("a save left its temporary file behind");
        }
    }
    return 0;
}
