// The message log's ring of lines, fed by the screen's message rows and by
// the narration.
#include "core/records/message_log.h"

namespace zem {

namespace {

// The key wait's own words are no message.
constexpr std::string_view kPressAnyKey = "Press any key...";

std::string_view withoutKeyWait(std::string_view text) {
    if (text.ends_with(kPressAnyKey)) text.remove_suffix(kPressAnyKey.size());
    const std::size_t end = text.find_last_not_of(' ');
    return end == std::string_view::npos ? std::string_view{} : text.substr(0, end + 1);
}

}  // namespace

MessageLog::MessageLog() { lines_.reserve(64); }

void MessageLog::listenTo(Screen& screen) {
    screen_ = &screen;
    screen.tellRows(this);
}

void MessageLog::takeOpenRows() {
    if (screen_ != nullptr) screen_->finishOpenRows();
    releaseWaiting();
}

const LogLine& MessageLog::line(std::size_t index) const { return lines_[slotOf(index)]; }

void MessageLog::append(LineKind kind, std::string_view text) {
    if (lines_.size() < kCapacity) {
        lines_.push_back({kind, std::string(text)});
        ++count_;
        return;
    }
    // Full: the oldest line's slot takes the new one (its room is kept).
    LogLine& slot = lines_[first_];
    slot.kind = kind;
    slot.text.assign(text);
    first_ = (first_ + 1) % kCapacity;
}

void MessageLog::narrate(std::string_view text) {
    if (screen_ != nullptr && screen_->rowOpen(screen_->row())) {
        waiting_.emplace_back(text);
        return;
    }
    append(LineKind::Narrated, text);
    ++shownSince_;
}

void MessageLog::releaseWaiting() {
    for (const std::string& text : waiting_) {
        append(LineKind::Narrated, text);
        ++shownSince_;
    }
    waiting_.clear();
}

void MessageLog::rowFinished(int row, std::string_view text) {
    text = withoutKeyWait(text);
    if (!text.empty()) {
        const bool extends = row == lastRow_ && shownSince_ < count_;
        if (extends) {
            LogLine& last = lines_[slotOf(count_ - 1 - shownSince_)];
            if (text.starts_with(last.text)) {
                last.text.assign(text);
                releaseWaiting();
                return;
            }
        }
        append(LineKind::Shown, text);
        lastRow_ = row;
        shownSince_ = 0;
    }
    releaseWaiting();
}

void MessageLog::rowsScrolled(int top, int bottom) {
    if (lastRow_ == top) {
        lastRow_ = 0;
    } else if (lastRow_ > top && lastRow_ <= bottom) {
        --lastRow_;
    }
}

void MessageLog::rowsBlanked(int top, int bottom) {
    if (lastRow_ >= top && lastRow_ <= bottom) lastRow_ = 0;
}

std::string MessageLog::text() const {
    std::string all;
    const auto add = [&all](LineKind kind, std::string_view text) {
        if (kind == LineKind::Narrated) all += kNarratedMark;
        all += text;
        all += '\n';
    };
    for (std::size_t i = 0; i < count_; ++i) add(line(i).kind, line(i).text);
    for (const std::string& text : waiting_) add(LineKind::Narrated, text);
    return all;
}

}  // namespace zem
