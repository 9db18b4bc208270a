#pragma once
// The message log over the game's display and keys: Ctrl-P at any key wait,
// in a pause or during the fade opens the log on the display, and any key
// that does not move it closes it again, giving back the screen exactly as
// it was shown. Meanwhile the game's time stands still, as while the screen
// is out of sight, and no key pressed in the log reaches the game.
//
// It stands between the terminal and whatever reads the game's keys (a
// recording made of them, a replay watched), so that the keys of the log
// are never recorded.

#include <cstddef>
#include <deque>
#include <optional>
#include <string>

#include "console/game_clock.h"
#include "console/platform.h"
#include "console/screen.h"

namespace zem {

class MessageLog;

class LogWindow final : public Display, public KeySource {
public:
    // The log's own keys come from `logKeys` where given (a terminal read
    // without waking for anything else), else from `keys`.
    LogWindow(Display& display, KeySource& keys, GameClock& clock, KeySource* logKeys = nullptr)
        : display_(display), keys_(keys), logKeys_(logKeys != nullptr ? *logKeys : keys), clock_(clock) {}

    // The log Ctrl-P shows; until one is given, Ctrl-P is a key like others.
    void show(MessageLog& log) { log_ = &log; }
    bool isOpen() const { return open_; }

    void present(const Screen& screen) override;
    bool inSight() override;
    void sleepInSight(Clock& clock, Micros deadline) override;
    void waitForSight() override;

    std::optional<std::string> readKey(std::optional<Micros> deadline) override;
    void discardWaiting() override;

private:
    // Keys typed during a pause that the game has not read yet: looked at
    // for Ctrl-P, then kept for it in order, within a bound.
    static constexpr std::size_t kMostKept = 1024;
    void pickUpTyped();
    void openLog();

    Display& display_;
    KeySource& keys_;
    KeySource& logKeys_;
    GameClock& clock_;
    MessageLog* log_ = nullptr;
    Screen shown_;  // the game's screen as last presented
    bool presented_ = false;
    bool asked_ = false;  // Ctrl-P came during a pause
    bool open_ = false;
    std::deque<std::string> typed_;
};

}  // namespace zem
