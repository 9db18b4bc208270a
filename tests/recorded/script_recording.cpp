// zem_script_recording: plays a game from a key script headless, by the
// game's own rules on a fake clock, and records it as `zem --record` does.
//
//   zem_script_recording SCRIPT FOLDER RECORDING
//
// The script: "seed N" and "fade 0|1" first, then one line a key, written
// as the recording writes keys:
//   press KEY       pressed once the game waits for a key
//   after MS KEY    pressed MS milliseconds after the key before (a quick
//                   second key, or one typed during a pause)
//   repeat N KEY    pressed N times, each once the game waits
//   # ...           a comment
// The game plays in FOLDER (its plyr.dat and slot files). It fails, showing
// the screen, when the game waits for more keys than the script holds, or
// ends before the script does.

#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "app/folders.h"
#include "app/recording.h"
#include "app/replay.h"
#include "core/flow.h"
#include "core/title.h"
#include "harness/headless.h"

namespace {

struct KeyScript {
    zem::Recording head;
    std::string problem;
};

std::string keyOf(const std::string& text, int line) {
    std::optional<std::string> key = zem::unescapedKey(text);
    if (!key) throw std::runtime_error("line " + std::to_string(line) + ": a broken key '" + text + "'");
    return *key;
}

// Reads the script into the scripted keys; returns the recording's head.
zem::Recording readScript(std::istream& in, zem::test::ScriptedKeys& keys) {
    zem::Recording head;
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        std::istringstream words(line);
        std::string word;
        words >> word;
        if (word.empty() || word[0] == '#') continue;
        if (word == "seed") {
            words >> head.seed;
        } else if (word == "fade") {
            words >> head.fadeTitle;
        } else if (word == "press") {
            std::string key;
            words >> key;
            keys.press(keyOf(key, number));
        } else if (word == "after") {
            long long ms = 0;
            std::string key;
            words >> ms >> key;
            keys.pressAfter(std::chrono::milliseconds(ms), keyOf(key, number));
        } else if (word == "repeat") {
            int count = 0;
            std::string key;
            words >> count >> key;
            for (int i = 0; i < count; ++i) keys.press(keyOf(key, number));
        } else {
            throw std::runtime_error("line " + std::to_string(number) + ": '" + word + "' is no script word");
        }
        if (words.fail()) throw std::runtime_error("line " + std::to_string(number) + " is incomplete");
    }
    return head;
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc != 4) {
        std::cerr << "usage: zem_script_recording SCRIPT FOLDER RECORDING\n";
        return 2;
    }
    zem::test::FakeClock clock;
    zem::test::ScriptedKeys keys{clock};
    std::ifstream script(argv[1]);
    zem::Recording head;
    try {
        head = readScript(script, keys);
    } catch (const std::exception& fault) {
        std::cerr << argv[1] << ": " << fault.what() << '\n';
        return 2;
    }
    zem::GameFolders folders;
    folders.data = argv[2];
    folders.slots = argv[2];
    head.dataChecksum = zem::dataFileChecksum(folders);
    std::string problem;
    std::FILE* file = zem::startRecordingFile(argv[3], head, folders, problem);
    if (!file) {
        std::cerr << problem << '\n';
        return 1;
    }
    zem::RecordingKeys recorder(keys, clock, file);
    zem::SeededRandom random(head.seed);
    zem::test::NoDisplay display;
    zem::Game game{zem::Services{display, recorder, clock, random}};
    game.fadeTitle = head.fadeTitle;
    game.folder = argv[2];
    int status = 1;
    try {
        zem::runGame(game);
        status = keys.remaining() == 0 ? 0 : 1;
        if (status != 0) std::cerr << argv[1] << ": the game ended with " << keys.remaining() << " keys unread\n";
    } catch (const zem::test::ScriptExhausted& exhausted) {
        std::cerr << argv[1] << ": " << exhausted.what() << '\n';
    }
    recorder.finish();
    std::fclose(file);
    if (status != 0) std::cerr << zem::screenText(game.screen);
    return status;
}
