// The message log's window over the display and the keys.
#include "console/log_window.h"

#include "console/log_view.h"
#include "core/records/message_log.h"

namespace zem {

void LogWindow::present(const Screen& screen) {
    shown_ = screen;
    presented_ = true;
    display_.present(screen);
}

// While Ctrl-P waits to be answered the screen counts as out of sight, so
// that a pause or a fade step hands over to waitForSight, which shows the
// log with the game's time standing still.
bool LogWindow::inSight() { return !asked_ && display_.inSight(); }

// The keys already typed are looked at first: the sleep ends early only for
// keys that come during it.
void LogWindow::sleepInSight(Clock& clock, Micros deadline) {
    pickUpTyped();
    if (asked_) return;
    display_.sleepInSight(clock, deadline);
    pickUpTyped();
}

void LogWindow::waitForSight() {
    if (asked_) {
        asked_ = false;
        openLog();
    }
    display_.waitForSight();
}

std::optional<std::string> LogWindow::readKey(std::optional<Micros> deadline) {
    for (;;) {
        if (asked_) {
            asked_ = false;
            clock_.standStill([this] { openLog(); });
        }
        std::optional<std::string> key;
        if (!typed_.empty()) {
            key = std::move(typed_.front());
            typed_.pop_front();
        } else {
            key = keys_.readKey(deadline);
        }
        if (!key || *key != kLogKey || log_ == nullptr) return key;
        asked_ = true;
    }
}

// A Ctrl-P among the keys thrown away still opens the log, at the next key
// wait.
void LogWindow::discardWaiting() {
    pickUpTyped();
    typed_.clear();
    keys_.discardWaiting();
}

void LogWindow::pickUpTyped() {
    if (log_ == nullptr) return;
    // A deadline already passed: only the keys that are there.
    while (auto key = keys_.readKey(clock_.now())) {
        if (*key == kLogKey) {
            asked_ = true;
            return;
        }
        if (typed_.size() < kMostKept) typed_.push_back(std::move(*key));
    }
}

void LogWindow::openLog() {
    if (log_ == nullptr) return;
    open_ = true;
    log_->takeOpenRows();
    LogView view(*log_);
    Screen page;
    for (;;) {
        view.draw(page);
        display_.present(page);
        const std::optional<std::string> key = logKeys_.readKey(std::nullopt);
        if (key && !view.take(*key)) break;
    }
    open_ = false;
    if (presented_) display_.present(shown_);
}

}  // namespace zem
