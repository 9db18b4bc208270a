// Recorded games: the file's lines give back every key and time exactly, a
// damaged or cut file is refused, and a recorded game plays back to the
// screen the live game ended on.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <map>

#include "app/folders.h"
#include "app/recording.h"
#include "app/replay.h"
#include "core/flow.h"
#include "data/loader.h"
#include "harness/headless.h"
#include "menu/slot_file.h"
#include "test_data_support.h"

namespace zem {
namespace {

using namespace std::chrono_literals;

// Builds a recording in memory with fixed header values and hands the keys to addKey in order. The
// checksum is that of the text "plyr", not of a data file, so a test that has the program replay
// against a real data file sets dataChecksum itself.
Recording recordingOf(std::vector<RecordedKey> keys) {
    Recording recording;
    // This is 2^64 - 1, the largest 64-bit seed: a reader that went through a signed or narrower
    // number would not give it back.
    recording.seed = 18446744073709551615ULL;
    recording.dataChecksum = checksumText(fnv1a64("plyr"));
    recording.fadeTitle = false;
    for (const RecordedKey& key : keys) addKey(recording, key);
    return recording;
}

std::string written(const Recording& recording) { return recordingText(recording); }

std::string everyByte() {
    std::string bytes;
    // The counter is an int because an unsigned char wraps from 255 to 0 and would never reach
    // 256. From 128 up the cast gives negative values where char is signed.
    for (int b = 0; b < 256; ++b) bytes += static_cast<char>(b);
    return bytes;
}

// Takes the keys through both directions, recordingText and then parseRecording, and compares gap,
// quick flag and text with what went in.
TEST(RecordingFormat, EveryKindOfKeyAndGapComesBackUnchanged) {
    std::vector<RecordedKey> keys = {
        {0us, false, "a"},
        {1us, false, " "},
        {333333us, true, "\t"},
        {5us, false, "\b"},
        {6us, false, "\\"},
        {7us, false, "\\x41"},             // looks like an escape, is four keys' worth of text
        {8us, false, std::string("\0H", 2)},  // an extended key (an arrow)
        {9us, true, std::string("\0\xe8", 2)},
        {10us, false, "\xc3\xa9"},         // UTF-8
        {11us, false, "\x1b"},
        {12us, false, "line one\nline two\r\n\tend \\ ~"},  // a bracketed paste
        {13us, false, everyByte()},
        {14us, false, std::string(1, '\0')},
    };
    // The longest gap there is room for, last.
    Micros played{0};
    // The limit holds for the sum of the gaps, not for one gap. Those above add up to 333429 µs,
    // so the last key gets kLongestRecordedTime less 333429 µs and ends exactly on the limit.
    for (const RecordedKey& key : keys) played += key.gap;
    keys.push_back({kLongestRecordedTime - played, false, "\r"});
    const Recording recording = recordingOf(keys);
    const Recording read = parseRecording(written(recording));
    EXPECT_EQ(keysOf(read), keys);
    EXPECT_EQ(read.keyCount, keys.size());
    EXPECT_EQ(read.seed, recording.seed);
    EXPECT_EQ(read.dataChecksum, recording.dataChecksum);
    EXPECT_EQ(read.fadeTitle, false);
}

// A blank separates the fields of a key line and a newline ends it, so neither may stand unescaped
// inside a key.
TEST(RecordingFormat, KeysAreWrittenWithoutBlanksOrControlCharacters) {
    const std::string line = recordedKeyLine({3us, false, everyByte()});
    ASSERT_EQ(line.back(), '\n');
    // Cuts out the key alone: "key 3 " is 6 characters and the newline 1, hence the 7. For "key 3
    // a\n", 8 characters long, this takes 1 character from position 6: "a".
    const std::string key = line.substr(std::string("key 3 ").size(), line.size() - 7);
    // Bytes from 128 up must be escaped too: as a signed char they are negative, as an unsigned
    // one above 126, so the test fails for them either way. The cast makes a failure print the
    // number, not the raw character.
    for (const char c : key) EXPECT_TRUE(c > 32 && c < 127) << static_cast<int>(c);
    // Four characters become eight: the backslash is doubled, so that it cannot start an escape,
    // and the blank turns into \x20.
    EXPECT_EQ(escapedKey("a\\ b"), "a\\\\\\x20b");
}

TEST(RecordingFormat, EveryCutOfARecordingIsRefused) {
    const std::string text = written(recordingOf({{1us, false, "3"}, {2us, true, "\t"}}));
    // Runs from the empty text to the one that lacks just its final newline. Even that last cut is
    // refused, so a complete last line without its line end does not count as whole.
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
        {head + "key 1\nend 1\n", "line 5 of the recording is damaged: the line holds no key"},
        {head + "key 1 \nend 1\n", "line 5 of the recording is damaged: the line holds no key"},
        {"zem-recording 1\nseed 5\ndata fnv1a64 0123456789ABCDEF\n", "line 3 "},
        {head + "key 9223372036854775807 a\nend 1\n", "line 5 of the recording is damaged: the time 9223372036854775807"},
        {head + "key 2305843009213693951 a\nkey 1 b\nend 2\n", "line 6 "},
        {head + "key 1 a\nend 1" + std::string(1, '\0') + "\n", "it counts '1\\x00' keys"},
        {head + "key 1 a" + std::string(1, '\0') + "b\nend 1\n", "the key 'a\\x00b' holds a broken escape"},
    };
    for (const Case& c : cases) {
        try {
            parseRecording(c.text);
            // Reached when parseRecording returns without throwing; the failure is noted and the
            // loop goes on with the next case. An exception of another type is not caught here and
            // fails the whole test.
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const DamagedRecording& damage) {
            EXPECT_NE(std::string(damage.what()).find(c.named), std::string::npos) << damage.what();
        }
    }
}

TEST(RecordingFormat, AnotherDataFileIsNamedByBothChecksums) {
    const Recording recording = recordingOf({});
    // An empty string means that the data file matches; otherwise the function returns the message
    // to show.
    EXPECT_EQ(dataFileMismatch(recording, recording.dataChecksum), "");
    const std::string other = checksumText(fnv1a64("plyr."));
    const std::string why = dataFileMismatch(recording, other);
    EXPECT_NE(why.find("another data file"), std::string::npos);
    EXPECT_NE(why.find(recording.dataChecksum), std::string::npos);
    EXPECT_NE(why.find(other), std::string::npos);
    EXPECT_EQ(checksumText(fnv1a64("")), "cbf29ce484222325");  // the FNV-1a offset basis
    // One step of the hash: the offset basis XOR 0x61, then times the FNV prime. Multiplying
    // first, as FNV-1 does, gives another value, so this line pins the order of the two
    // operations.
    EXPECT_EQ(checksumText(fnv1a64("a")), "af63dc4c8601ec8c");
}

TEST(ReplayKeys, EachKeyComesAtItsTimeAndAQuickKeyOnlyToAWindow) {
    test::FakeClock clock;
    // Gaps count from the key before, so the keys are due at 100 ms, 1000 ms and 1050 ms.
    const Recording keys = recordingOf({{100ms, false, "b"}, {900ms, true, "a"}, {50ms, false, "x"}});
    ReplayKeys replay(keys, clock);
    // Without a deadline the replay moves the clock to the key's time and returns it.
    EXPECT_EQ(replay.readKey(std::nullopt), "b");
    EXPECT_EQ(clock.now(), 100ms);
    // Recorded 0.9 s later, yet read inside a window: the replay's window may
    // close sooner than the live one did, and the key still belongs to it.
    EXPECT_EQ(replay.readKey(clock.now() + 500ms), "a");
    // The key was due at 1000 ms, but the window closed at 600 ms, so the clock stops at the
    // window's end.
    EXPECT_EQ(clock.now(), 600ms);
    // A key the game waited for never falls into a window.
    EXPECT_EQ(replay.readKey(clock.now() + 500ms), std::nullopt);
    // The "x" was due at 1050 ms, inside this window, yet it is not marked quick. The window
    // therefore runs out empty at 1100 ms, and the key stays for the next read.
    EXPECT_EQ(clock.now(), 1100ms);
    EXPECT_EQ(replay.readKey(std::nullopt), "x");
    EXPECT_EQ(clock.now(), 1100ms);  // its time (1.05 s) had passed
    EXPECT_EQ(replay.unread(), 0u);
    EXPECT_EQ(replay.readKey(clock.now()), std::nullopt);
    // With no key left, a read with a deadline just runs out, but one without a deadline would
    // wait for ever. The replay throws instead.
    EXPECT_THROW(replay.readKey(std::nullopt), ReplayParted);
}

// A game folder with the shipped data file and three empty slots.
void layOutGame(const std::filesystem::path& folder) {
    const std::filesystem::path shipped(ZEM_SHIPPED_DIR);
    // copy_file throws when its target exists, so the folder must be there already and hold none
    // of these four files.
    std::filesystem::copy_file(shipped / kDataFileName, folder / kDataFileName);
    for (const char* slot : {"zem.sv1", "zem.sv2", "zem.sv3"}) {
        std::filesystem::copy_file(shipped / "empty-slot.sv", folder / slot);
    }
}

std::string fileText(std::FILE* file) {
    std::string text;
    // Besides going back to the start, this is the repositioning that C demands between writing to
    // a stream and reading from it.
    std::rewind(file);
    char buffer[4096];
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, got);
    return text;
}

// --record FILE writes over nothing but an empty file or an earlier
// recording: never the game's data file or a slot, under any name, never a
// file of another kind, and it never waits on a FIFO.
TEST(RecordingFile, ReplacesOnlyAnEarlierRecordingAndRefusesTheRestAtOnce) {
    test::ScratchFolder scratch("record-into");
    const std::filesystem::path game = scratch.path() / "game";
    std::filesystem::create_directories(game);
    layOutGame(game);
    GameFolders folders;
    folders.slots = game;
    folders.data = game;
    const std::string dataFile = test::readText(game / kDataFileName);
    const std::filesystem::path other = scratch.path() / "notes.txt";
    // The temporary stream is closed at the end of the statement, so the text is on disk before
    // the next line runs.
    std::ofstream(other) << "my notes\n";
    // A hard link shares the file but not its path, so comparing names alone would miss that this
    // is slot 2.
    std::filesystem::create_hard_link(game / "zem.sv2", scratch.path() / "hard-link-to-slot");
    std::filesystem::create_symlink(game / kDataFileName, scratch.path() / "link-to-data");
    ASSERT_EQ(::mkfifo((scratch.path() / "fifo").c_str(), 0644), 0);
    // With slot 3 gone there is no file to compare the target with; the refusal has to come from
    // where the path points.
    std::filesystem::remove(game / "zem.sv3");
    struct Case {
        std::string what;
        std::filesystem::path target;
        std::string reason;  // after "cannot record into TARGET: "
    };
    const Case refused[] = {
        {"the data file", game / kDataFileName, "it is the game's data file, which a recording never replaces"},
        {"the data file by another way", game / "." / kDataFileName, "it is the game's data file, which a recording never replaces"},
        {"a link to the data file", scratch.path() / "link-to-data", "it is the game's data file, which a recording never replaces"},
        {"a slot", game / "zem.sv1", "it is the slot file zem.sv1, which a recording never replaces"},
        {"a hard link to a slot", scratch.path() / "hard-link-to-slot", "it is the slot file zem.sv2, which a recording never replaces"},
        {"a slot that is missing", game / "zem.sv3",
         "it is the slot file zem.sv3, which a recording never replaces"},
        {"a file that is no recording", other, "it holds something other than a recording, which is kept"},
        {"a folder", game, "not a regular file (a folder)"},
        {"a device", "/dev/null", "not a regular file (a device)"},
        {"a FIFO", scratch.path() / "fifo", "not a regular file (a FIFO)"},
    };
    const Recording head = recordingOf({});
    for (const Case& c : refused) {
        std::string problem;
        ::alarm(10);  // a FIFO without a reader must not hold the game
        // Returns an open stream that the caller must close, or null with the reason in problem.
        // If opening blocked, the alarm's signal would end the test program after 10 seconds;
        // alarm(0) disarms it once the call is back.
        std::FILE* file = startRecordingFile(c.target, head, folders, problem);
        ::alarm(0);
        EXPECT_EQ(file, nullptr) << c.what;
        if (file != nullptr) std::fclose(file);
        EXPECT_EQ(problem, "cannot record into " + c.target.string() + ": " + c.reason) << c.what;
    }
    // A FIFO that someone reads is refused all the same.
    const int reader = ::open((scratch.path() / "fifo").c_str(), O_RDONLY | O_NONBLOCK);
    std::string problem;
    std::FILE* intoFifo = startRecordingFile(scratch.path() / "fifo", head, folders, problem);
    EXPECT_EQ(intoFifo, nullptr);
    if (intoFifo != nullptr) std::fclose(intoFifo);
    ::close(reader);
    // Checked after all the refusals: a target that was opened for writing and only then refused
    // would already have lost its contents.
    EXPECT_EQ(test::readText(game / kDataFileName), dataFile);
    EXPECT_EQ(test::readText(game / "zem.sv1"), test::readText(std::filesystem::path(ZEM_SHIPPED_DIR) / "empty-slot.sv"));
    EXPECT_FALSE(std::filesystem::exists(game / "zem.sv3"));
    EXPECT_EQ(test::readText(other), "my notes\n");

    const std::filesystem::path earlier = scratch.path() / "earlier.rec";
    std::ofstream(earlier) << written(recordingOf({{1us, false, "a"}, {2us, false, "b"}}));
    const std::filesystem::path empty = scratch.path() / "empty.rec";
    // The braces matter: with parentheses this would declare a new stream called empty instead of
    // creating the file.
    std::ofstream{empty};
    for (const std::filesystem::path& target : {earlier, empty, scratch.path() / "new.rec"}) {
        std::string why;
        std::FILE* file = startRecordingFile(target, head, folders, why);
        ASSERT_NE(file, nullptr) << target << ": " << why;
        std::fclose(file);
        // Read after fclose, which flushes the stream. The text must be the header alone, so the
        // two keys of the earlier recording are gone and startRecordingFile has written the header
        // itself.
        EXPECT_EQ(test::readText(target), recordingHeader(head)) << target;
    }
}

TEST(RecordedGame, ReplaysToTheScreenTheLiveGameEndedOn) {
    // Two folders laid out alike: the replay must start from the same slots as the live game, not
    // from what that game may have saved.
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

    // The temporary file is open for both writing and reading, so fileText can read it back, and
    // it vanishes when closed.
    std::FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    Recording head = recordingOf({});
    head.seed = 11;
    head.fadeTitle = true;
    // The header goes in before the recorder writes a key, because parseRecording expects those
    // four lines first.
    std::fputs(recordingHeader(head).c_str(), file);
    // The recorder sits between the script and the game: the game reads its keys from the
    // recorder, which takes them from the scripted keys and notes them in the file.
    RecordingKeys recorder(keys, clock, file);
    // The generator must start from the seed in the header, since the replay has nothing else from
    // which to repeat the same draws.
    SeededRandom random(head.seed);
    test::NoDisplay display;
    Game game{Services{display, recorder, clock, random}};
    game.fadeTitle = head.fadeTitle;
    game.folder = live.path();
    const int status = runGame(game);
    // Must come before the text is read back: a recording without its closing "end" line is
    // refused as ending early.
    ASSERT_TRUE(recorder.finish());
    const std::string text = fileText(file);
    std::fclose(file);
    // Nothing is left over, so the game took or threw away the whole script. A change in the menus
    // that shifts the keys tends to show here first.
    EXPECT_EQ(keys.remaining(), 0u);
    ASSERT_NE(keys.discarded, std::vector<std::string>{}) << "the key typed during a pause was never typed ahead";

    const Recording recording = parseRecording(text);
    const std::vector<RecordedKey> played = keysOf(recording);
    // Just the second Tab was read inside a window. The "z" was thrown away unread and so is no
    // part of the recording.
    EXPECT_EQ(std::count_if(played.begin(), played.end(), [](auto& k) { return k.quick; }), 1);
    // The recording carries the checksum of "plyr", yet it is expected to play: comparing
    // checksums is the work of dataFileMismatch, not of replayHeadless.
    const ReplayResult result = replayHeadless(recording, replayed.path(), replayed.path());
    EXPECT_EQ(result.problem, "");
    EXPECT_EQ(result.status, status);
    EXPECT_EQ(result.screen, screenText(game.screen));
    // Two equal screens would prove little if both games had stopped early; "Wins" shows that the
    // fight was fought to its end.
    EXPECT_NE(result.screen.find("Wins"), std::string::npos) << result.screen;

    // One key fewer, and the game waits for a key the recording lacks.
    const Recording cut = recordingOf({played.begin(), played.end() - 1});
    const ReplayResult parted = replayHeadless(cut, replayed.path(), replayed.path());
    EXPECT_EQ(parted.status, 1);
    EXPECT_NE(parted.problem.find("parted"), std::string::npos);
}

// A recording whose gaps were checked still never runs the clock past its
// end, however late the clock starts.
TEST(ReplayKeys, ALateClockStopsAtItsEnd) {
    test::FakeClock clock;
    // The clock starts 5 µs before the largest time it can hold, so adding the first gap to it
    // would overflow a signed 64-bit count. The replay has to stop at Micros::max() instead.
    clock.waitUntil(Micros::max() - 5us);
    const Recording recording = recordingOf({{kLongestRecordedTime, false, "a"}, {kLongestRecordedTime / 2, true, "b"}});
    ReplayKeys replay(recording, clock);
    EXPECT_EQ(replay.readKey(std::nullopt), "a");
    EXPECT_EQ(clock.now(), Micros::max());
    // The clock already stands at its end, which is also the window's deadline, and the quick key
    // must still come out.
    EXPECT_EQ(replay.readKey(Micros::max()), "b");
    EXPECT_EQ(replay.unread(), 0u);
}

// Without a data file in the folder the replay cannot be told apart from
// another data file's: the game says what it always says.
TEST(RecordedGame, AReplayInAFolderWithoutTheDataFileSaysFileNotFound) {
    test::ScratchFolder scratch("replay-no-data");
    Recording recording = recordingOf({{0us, false, "x"}});
    std::ofstream(scratch.path() / "game.rec") << written(recording);
    // A missing data file counts as no mismatch, so the replay goes on and the game's own loading
    // reports the problem.
    EXPECT_EQ(dataFileMismatch(recording, GameFolders{scratch.path(), scratch.path(), false, ""}), "");
    // The program lies beside the folder that ZEM_GAME_DIR names: "/b/game" gives "/b/zem". A
    // trailing slash would break this, as parent_path would then strip only the slash.
    const std::filesystem::path zem = std::filesystem::path(ZEM_GAME_DIR).parent_path() / "zem";
    const test::ProgramRun run =
        test::runProgram(zem, "--replay " + test::quotedPath(scratch.path() / "game.rec") + " --dir " +
                                  test::quotedPath(scratch.path()));
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "zem: File not found: plyr.dat\n");
}

// A slot file holding a Fighter of the shipped data file.
std::string alphaSlot() {
    // The text serves as input and as expected output: one test loads it from slot 1 and compares
    // the saved slot 3 with it byte for byte. It must therefore be exactly what the game writes
    // when it saves this character.
    SlotRecord alpha;
    alpha.name = "Alpha";
    alpha.className = "Fighter";
    alpha.level = 3;
    alpha.hp = 31;
    alpha.toHit = 9;
    alpha.toSave = 13;
    alpha.toCast = 19;
    alpha.init = 6;
    alpha.meleeWeapon = 2;
    alpha.missileWeapon = 6;
    alpha.exp = 250;
    alpha.expNext = 400;
    return slotFileText(alpha);
}

// Maps file names to contents, so comparing two results shows files that were added, removed or
// changed. Subfolders are not entered.
std::map<std::string, std::string> filesIn(const std::filesystem::path& folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        files[entry.path().filename().string()] = test::readText(entry.path());
    }
    return files;
}

// A recorded game that loads slot 1 and saves it into slot 3, replayed by
// the program from the game's folder: without --dir it plays on copies and
// leaves the player's slots as they were; with --dir it writes there.
TEST(RecordedGame, AReplayWithoutDirWritesNothingOfThePlayers) {
    test::ScratchFolder scratch("replay-own");
    const std::filesystem::path game = scratch.path() / "game";
    std::filesystem::create_directories(game);
    layOutGame(game);
    std::ofstream(game / "zem.sv1", std::ios::binary) << alphaSlot();
    Recording recording = recordingOf({});
    GameFolders folders;
    folders.data = game;
    // The recording must name the data file that the program will find, or dataFileMismatch would
    // report another one.
    recording.dataChecksum = dataFileChecksum(folders);
    const char* keys[] = {"x", "4", "1", "1", "3", "0"};  // title, load slot 1, save player 1 into slot 3, exit
    for (const char* key : keys) addKey(recording, {0us, false, key});
    std::ofstream(scratch.path() / "saves.rec") << written(recording);
    // Taken before the first run. The recording lies outside this folder, so the snapshot holds
    // just the game's own files.
    const std::map<std::string, std::string> before = filesIn(game);
    const std::filesystem::path zem = std::filesystem::path(ZEM_GAME_DIR).parent_path() / "zem";
    const std::string replay = "cd " + test::quotedPath(game) + " && " + test::quotedPath(zem) + " --replay ../saves.rec";

    // The shell is needed because cd is built into it. The whole command is quoted once more to
    // reach sh -c as one argument. If the replay hangs, timeout ends it after 20 seconds with a
    // status other than 0.
    const test::ProgramRun own = test::runProgram("timeout", "20 sh -c " + test::quotedPath(replay));
    EXPECT_EQ(own.status, 0) << own.err;
    EXPECT_EQ(filesIn(game), before) << "the player's slots as they were, nothing added";

    // Has to run second: it writes slot 3, which would spoil the comparison with the snapshot
    // above.
    const test::ProgramRun given = test::runProgram("timeout", "20 sh -c " + test::quotedPath(replay + " --dir ."));
    EXPECT_EQ(given.status, 0) << given.err;
    EXPECT_EQ(test::readText(game / "zem.sv3"), alphaSlot()) << "with --dir the replay saves there";
}

// The copies list every slot as the player's own folder does: a missing
// slot is the installed empty slot, a FIFO or a folder stays damaged.
TEST(RecordedGame, TheCopiesOfThePlayersSlotsListAsTheOriginals) {
    test::ScratchFolder scratch("replay-copies");
    const std::filesystem::path own = scratch.path() / "own";
    const std::filesystem::path installed = scratch.path() / "installed";
    std::filesystem::create_directories(own);
    std::filesystem::create_directories(installed);
    layOutGame(installed);
    // The installed folder also needs the empty slot under the name the game looks for, as a
    // missing slot is filled from it.
    std::filesystem::copy_file(std::filesystem::path(ZEM_SHIPPED_DIR) / "empty-slot.sv", installed / kEmptySlotName);
    // The player's slots come from one folder and the data file from another, with the third value
    // marking the slots as the player's own.
    GameFolders folders{own, installed, true, ""};
    GameState classes;
    // readSlot takes the loaded classes, so the data file has to be read before a slot can be
    // judged.
    loadGameDataText(classes, test::readText(installed / kDataFileName), kDataFileName);
    struct Case {
        std::string what;
        std::function<void(const std::filesystem::path&)> plant;
        SlotState state;
    };
    const std::vector<Case> cases = {
        {"a character", [](const std::filesystem::path& p) { std::ofstream(p, std::ios::binary) << alphaSlot(); },
         SlotState::Holding},
        {"missing", [](const std::filesystem::path&) {}, SlotState::Empty},
        {"a FIFO", [](const std::filesystem::path& p) { ::mkfifo(p.c_str(), 0644); }, SlotState::Damaged},
        {"a folder", [](const std::filesystem::path& p) { std::filesystem::create_directory(p); }, SlotState::Damaged},
        {"too large",
         [](const std::filesystem::path& p) {
             // Starts as a valid slot but is longer than kLargestSlotFile by the whole length of
             // that slot's text, so its size alone makes it damaged.
             std::ofstream(p, std::ios::binary) << alphaSlot() << std::string(kLargestSlotFile, 'x');
         },
         SlotState::Damaged},
    };
    // Declared outside the block below so that the path is still known after the copies have been
    // destroyed.
    std::filesystem::path copied;
    for (const Case& c : cases) {
        // remove_all also takes away a planted folder with whatever it holds, and does not fail
        // when nothing is there.
        std::filesystem::remove_all(own / "zem.sv2");
        c.plant(own / "zem.sv2");
        // Asks for the type without opening the file, so a FIFO cannot block it; a missing slot
        // gives "not found", which can be compared as well.
        const auto before = std::filesystem::symlink_status(own / "zem.sv2").type();
        {
            const SlotCopies copies(folders);
            ASSERT_EQ(copies.problem(), "") << c.what;
            copied = copies.folders().slots;
            EXPECT_NE(copied, own);
            EXPECT_EQ(copies.folders().data, installed);
            EXPECT_FALSE(copies.folders().playersOwn) << "nothing of the player's is made";
            EXPECT_EQ(readSlot(classes, copied / "zem.sv2").state, c.state) << c.what;
            // The copy must read as the original does. The missing slot is the exception: its copy
            // is a real file made from the installed empty slot, so it is held against Empty
            // directly.
            EXPECT_EQ(readSlot(classes, copied / "zem.sv2").state, c.what == "missing" ? SlotState::Empty
                                                                      : readSlot(classes, own / "zem.sv2").state)
                << c.what;
            EXPECT_TRUE(std::filesystem::exists(copied / "zem.sv2") || c.what != "missing") << c.what;
        }
        // The block has ended, so the destructor of SlotCopies has run and must have removed its
        // folder.
        EXPECT_FALSE(std::filesystem::exists(copied)) << "the copies go with the replay";
        // The original keeps its type: a FIFO is still a FIFO, and a missing slot has not been
        // created.
        EXPECT_EQ(std::filesystem::symlink_status(own / "zem.sv2").type(), before) << c.what;
    }
}

}  // namespace
}  // namespace zem
