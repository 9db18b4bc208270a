#pragma once
// What the game needs from the machine it runs on: a clock, a key source, a
// random generator and a display. The real ones sit over the Linux terminal;
// tests inject scripted ones so that a whole game runs headless, repeatably
// and without real waiting.

#include <chrono>
#include <optional>
#include <string>

namespace zem {

class Screen;

// Time since the clock's own origin, from a monotonic source.
using Micros = std::chrono::microseconds;

class Clock {
public:
    virtual ~Clock() = default;
    virtual Micros now() = 0;
    // Returns once now() has reached the deadline; never earlier.
    virtual void waitUntil(Micros deadline) = 0;
};

// Key texts: a printable key is its one character; the control keys below;
// extended keys (arrows, function keys, ...) are two characters starting with
// a NUL, so they never match a single-letter option.
namespace keys {
inline const std::string kTab = "\t";
inline const std::string kEnter = "\r";
inline const std::string kBackspace = "\b";
// The PC's extended codes of the keys that move through a text.
inline const std::string kUp{"\0H", 2};
inline const std::string kDown{"\0P", 2};
inline const std::string kPageUp{"\0I", 2};
inline const std::string kPageDown{"\0Q", 2};
inline const std::string kHome{"\0G", 2};
inline const std::string kEnd{"\0O", 2};
}  // namespace keys

class KeySource {
public:
    virtual ~KeySource() = default;
    // The next key. Without a deadline it waits as long as it takes; with
    // one it gives up when the clock reaches it (a deadline that has already
    // passed just looks whether a key is waiting).
    virtual std::optional<std::string> readKey(std::optional<Micros> deadline) = 0;
    // Throws away every key already typed and not yet read.
    virtual void discardWaiting() = 0;
};

class RandomSource {
public:
    virtual ~RandomSource() = default;
    virtual double fraction() = 0;  // uniform in [0, 1)
    // Moves on past `draws` fractions, as if each were drawn and thrown
    // away; a generator that can jump ahead does so at once.
    virtual void pass(unsigned long long draws) {
        for (unsigned long long i = 0; i < draws; ++i) fraction();
    }
};

class Display {
public:
    virtual ~Display() = default;
    // Brings the visible screen up to date; called before every wait.
    virtual void present(const Screen& screen) = 0;

    // A display the player can lose sight of (a terminal too small to show
    // the screen) says so here; the game's time stands still meanwhile
    // (GameClock). One that is always in sight keeps these as they are.
    virtual bool inSight() { return true; }
    // Sleeps until `clock` reaches the deadline, or less long when the
    // screen goes out of sight or a key is typed meanwhile (the key is kept).
    virtual void sleepInSight(Clock& clock, Micros deadline) { clock.waitUntil(deadline); }
    // Returns once the screen is in sight again and drawn anew; keys typed
    // meanwhile are dropped.
    virtual void waitForSight() {}
};

}  // namespace zem
