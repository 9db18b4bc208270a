// Recorded games: the file's lines give back every key and time exactly, a
// damaged or cut file is refused, and a recorded game plays back to the
// screen the live game ended on.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <limits>

#include "app/recording.h"
#include "app/replay.h"
#include "core/flow.h"
#include "data/loader.h"
#include "harness/headless.h"
#include "test_data_support.h"

namespace zem {
namespace {

using namespace std::chrono_literals;

Recording recordingOf(std::vector<RecordedKey> keys) {
    Recording recording;
    recording.seed = 18446744073709551615ULL;
    recording.dataChecksum = checksumText(fnv1a64("plyr"));
    recording.fadeTitle = false;
    recording.keys = std::move(keys);
    return recording;
}

std::string written(const Recording& recording) {
    std::string text = recordingHeader(recording);
    for (const RecordedKey& key : recording.keys) text += recordedKeyLine(key);
    return text + recordingEnd(recording.keys.size());
}

std::string everyByte() {
    std::string bytes;
    for (int b = 0; b < 256; ++b) bytes += static_cast<char>(b);
    return bytes;
}

TEST(RecordingFormat, EveryKindOfKeyAndGapComesBackUnchanged) {
    const std::vector<RecordedKey> keys = {
        {0us, false, "a"},
        {1us, false, " "},
        {333333us, true, "\t"},
        {Micros{std::numeric_limits<std::int64_t>::max()}, false, "\r"},
        {5us, false, "\b"},
        {6us, false, "\\"},
        {7us, false, "\\x41"},             // looks like an escape, is four keys' worth of text
        {8us, false, std::string("\0H", 2)},  // an extended key (an arrow)
        {9us, true, std::string("\0\xe8", 2)},
        {10us, false, "\xc3\xa9"},         // UTF-8
        {11us, false, "\x1b"},
        {12us, false, "line one\nline two\r\n\tend \\ ~"},  // a bracketed paste
        {13us, false, everyByte()},
        {14us, false, ""},
    };
    const Recording recording = recordingOf(keys);
    const Recording read = parseRecording(written(recording));
    EXPECT_EQ(read.keys, keys);
    EXPECT_EQ(read.seed, recording.seed);
    EXPECT_EQ(read.dataChecksum, recording.dataChecksum);
    EXPECT_EQ(read.fadeTitle, false);
}

TEST(RecordingFormat, KeysAreWrittenWithoutBlanksOrControlCharacters) {
    const std::string line = recordedKeyLine({3us, false, everyByte()});
    ASSERT_EQ(line.back(), '\n');
    const std::string key = line.substr(std::string("key 3 ").size(), line.size() - 7);
    for (const char c : key) EXPECT_TRUE(c > 32 && c < 127) << static_cast<int>(c);
    EXPECT_EQ(escapedKey("a\\ b"), "a\\\\\\x20b");
}

TEST(RecordingFormat, EveryCutOfARecordingIsRefused) {
    const std::string text = written(recordingOf({{1us, false, "3"}, {2us, true, "\t"}}));
    for (std::size_t length = 0; length < text.size(); ++length) {
        EXPECT_THROW(parseRecording(text.substr(0, length)), DamagedRecording) << length;
    }
    EXPECT_NO_THROW(parseRecording(text));
}

TEST(RecordingFormat, DamagedLinesAreRefusedWithTheirLineNumber) {
    const std::string head = "zem-recording 1\nseed 5\ndata fnv1a64 0123456789abcdef\nfade 1\n";
    struct Case {
        std::string text;
        std::string named;
    };
    const Case cases[] = {
        {"zem-recording 2\nseed 5\n", "line 1 "},
        {"zem-recording 1\nseed -5\n", "line 2 "},
        {"zem-recording 1\nseed 5\ndata fnv1a64 0123\n", "line 3 "},
        {"zem-recording 1\nseed 5\ndata md5 0123456789abcdef\n", "line 3 "},
        {"zem-recording 1\nseed 5\ndata fnv1a64 0123456789abcdeg\n", "line 3 "},
        {head.substr(0, head.size() - 2) + "2\n", "line 4 "},
        {head + "key x a\nend 1\n", "line 5 "},
        {head + "key -1 a\nend 1\n", "line 5 "},
        {head + "key 1 a b\nend 1\n", "line 5 "},
        {head + "key 1 \\x4\nend 1\n", "line 5 "},
        {head + "key 1 \\xg0\nend 1\n", "line 5 "},
        {head + "key 1 \\q\nend 1\n", "line 5 "},
        {head + "key 1 \t\nend 1\n", "line 5 "},
        {head + "press 1 a\nend 1\n", "line 5 "},
        {head + "key 1 a\nend 2\n", "line 6 "},
        {head + "key 1 a\nend\n", "line 6 "},
        {head + "key 1 a\nend 1\nkey 2 b\n", "line 7 "},
        {head + "key 1 a\n", "ends early"},
    };
    for (const Case& c : cases) {
        try {
            parseRecording(c.text);
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const DamagedRecording& damage) {
            EXPECT_NE(std::string(damage.what()).find(c.named), std::string::npos) << damage.what();
        }
    }
}

TEST(RecordingFormat, AnotherDataFileIsNamedByBothChecksums) {
    const Recording recording = recordingOf({});
    EXPECT_EQ(dataFileMismatch(recording, recording.dataChecksum), "");
    const std::string other = checksumText(fnv1a64("plyr."));
    const std::string why = dataFileMismatch(recording, other);
    EXPECT_NE(why.find("another data file"), std::string::npos);
    EXPECT_NE(why.find(recording.dataChecksum), std::string::npos);
    EXPECT_NE(why.find(other), std::string::npos);
    EXPECT_EQ(checksumText(fnv1a64("")), "cbf29ce484222325");  // the FNV-1a offset basis
    EXPECT_EQ(checksumText(fnv1a64("a")), "af63dc4c8601ec8c");
}

TEST(ReplayKeys, EachKeyComesAtItsTimeAndAQuickKeyOnlyToAWindow) {
    test::FakeClock clock;
    const std::vector<RecordedKey> keys = {{100ms, false, "b"}, {900ms, true, "a"}, {50ms, false, "x"}};
    ReplayKeys replay(keys, clock);
    EXPECT_EQ(replay.readKey(std::nullopt), "b");
    EXPECT_EQ(clock.now(), 100ms);
    // Recorded 0.9 s later, yet read inside a window: the replay's window may
    // close sooner than the live one did, and the key still belongs to it.
    EXPECT_EQ(replay.readKey(clock.now() + 500ms), "a");
    EXPECT_EQ(clock.now(), 600ms);
    // A key the game waited for never falls into a window.
    EXPECT_EQ(replay.readKey(clock.now() + 500ms), std::nullopt);
    EXPECT_EQ(clock.now(), 1100ms);
    EXPECT_EQ(replay.readKey(std::nullopt), "x");
    EXPECT_EQ(clock.now(), 1100ms);  // its time (1.05 s) had passed
    EXPECT_EQ(replay.unread(), 0u);
    EXPECT_EQ(replay.readKey(clock.now()), std::nullopt);
    EXPECT_THROW(replay.readKey(std::nullopt), ReplayParted);
}

// A game folder with the shipped data file and three empty slots.
void layOutGame(const std::filesystem::path& folder) {
    const std::filesystem::path shipped(ZEM_SHIPPED_DIR);
    std::filesystem::copy_file(shipped / kDataFileName, folder / kDataFileName);
    for (const char* slot : {"zem.sv1", "zem.sv2", "zem.sv3"}) {
        std::filesystem::copy_file(shipped / "empty-slot.sv", folder / slot);
    }
}

std::string fileText(std::FILE* file) {
    std::string text;
    std::rewind(file);
    char buffer[4096];
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, got);
    return text;
}

TEST(RecordedGame, ReplaysToTheScreenTheLiveGameEndedOn) {
    test::ScratchFolder live("recorded-live");
    test::ScratchFolder replayed("recorded-replay");
    layOutGame(live.path());
    layOutGame(replayed.path());
    test::FakeClock clock;
    test::ScriptedKeys keys{clock};
    keys.press("x").press("3").press("1").pressEach("Ann").press(keys::kBackspace).press("e").press(keys::kEnter);
    keys.press(keys::kTab).pressAfter(200ms, keys::kTab);  // a quick second Tab, read inside its window
    keys.press("f").press("b").press("l").press("x");
    keys.press("m").pressAfter(10ms, "z");  // typed during the attack's pauses: thrown away unread
    for (int i = 0; i < 40; ++i) keys.press("m");
    keys.press("0");

    std::FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    Recording head = recordingOf({});
    head.seed = 11;
    head.fadeTitle = true;
    std::fputs(recordingHeader(head).c_str(), file);
    RecordingKeys recorder(keys, clock, file);
    SeededRandom random(head.seed);
    test::NoDisplay display;
    Game game{Services{display, recorder, clock, random}};
    game.fadeTitle = head.fadeTitle;
    game.folder = live.path();
    const int status = runGame(game);
    ASSERT_TRUE(recorder.finish());
    const std::string text = fileText(file);
    std::fclose(file);
    EXPECT_EQ(keys.remaining(), 0u);
    ASSERT_NE(keys.discarded, std::vector<std::string>{}) << "the key typed during a pause was never typed ahead";

    const Recording recording = parseRecording(text);
    EXPECT_EQ(std::count_if(recording.keys.begin(), recording.keys.end(), [](auto& k) { return k.quick; }), 1);
    const ReplayResult result = replayHeadless(recording, replayed.path(), replayed.path());
    EXPECT_EQ(result.problem, "");
    EXPECT_EQ(result.status, status);
    EXPECT_EQ(result.screen, screenText(game.screen));
    EXPECT_NE(result.screen.find("Wins"), std::string::npos) << result.screen;

    // One key fewer, and the game waits for a key the recording lacks.
    Recording cut = recording;
    cut.keys.pop_back();
    const ReplayResult parted = replayHeadless(cut, replayed.path(), replayed.path());
    EXPECT_EQ(parted.status, 1);
    EXPECT_NE(parted.problem.find("parted"), std::string::npos);
}

}  // namespace
}  // namespace zem
