// The message log's ring of lines, fed by the screen's message rows and by
// the narration.
#include "core/records/message_log.h"

#include <algorithm>

namespace zem {

namespace {

// The key wait's own words are no message.
constexpr std::string_view kPressAnyKey = "Press any key...";

// Takes off the key wait's words first and the trailing spaces after, so "You miss. Press any
// key..." becomes "You miss."; a row with nothing else in it comes back empty, which rowFinished
// does not log.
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

// The open rows are finished before the waiting narration is released, so that a narrated line
// still follows the row it waited for.
void MessageLog::takeOpenRows() {
    if (screen_ != nullptr) screen_->finishOpenRows();
    releaseWaiting();
}

const LogLine& MessageLog::line(std::size_t index) const { return lines_[slotOf(index)]; }

void MessageLog::append(LineKind kind, std::string_view text) {
    ++appended_;
    if (lines_.size() < kCapacity) {
        lines_.push_back({kind, std::string(text)});
        ++count_;
        return;
    }
    // Full: the oldest line's slot takes the new one (its capacity is kept).
    LogLine& slot = lines_[first_];
    slot.kind = kind;
    slot.text.assign(text);
    first_ = (first_ + 1) % kCapacity;
}

// Turns a line's running number into its slot, or null for 0 and for a line the ring has dropped.
// With appended_ at 5003 and count_ at 5000 the oldest number is 4: number 4 gives index 0, and 3
// gives null.
LogLine* MessageLog::lineNumbered(unsigned long long number) {
    const unsigned long long oldest = appended_ - count_ + 1;
    if (number == 0 || number < oldest || number > appended_) return nullptr;
    return &lines_[slotOf(static_cast<std::size_t>(number - oldest))];
}

void MessageLog::narrate(std::string_view text) {
    if (screen_ != nullptr && screen_->rowOpen(screen_->row())) {
        waiting_.emplace_back(text);
        return;
    }
    append(LineKind::Narrated, text);
}

void MessageLog::releaseWaiting() {
    for (const std::string& text : waiting_) append(LineKind::Narrated, text);
    waiting_.clear();
}

void MessageLog::rowFinished(int row, std::string_view text) {
    text = withoutKeyWait(text);
    if (!text.empty() && row >= 1 && row <= Screen::kMessageRows) {
        auto& told = rowLine_[static_cast<std::size_t>(row)];
        LogLine* before = lineNumbered(told);
        // The new text must begin with the whole stored line to replace it in place: "Sure?" then
        // "Sure? Y" stays one line, while different words are appended and the row remembers their
        // number.
        if (before != nullptr && text.starts_with(before->text)) {
            before->text.assign(text);
        } else {
            append(LineKind::Shown, text);
            told = appended_;
        }
    }
    // Runs for a blank row too, so narration is not held back by a row that adds no line.
    releaseWaiting();
}

void MessageLog::rowsScrolled(int top, int bottom) {
    const auto first = static_cast<std::size_t>(std::max(top, 1));
    const auto last = static_cast<std::size_t>(std::min(bottom, Screen::kMessageRows));
    // Text moves up one row, so each row takes the number kept for the row below; the bottom row
    // gets 0, and its next text starts a new line.
    for (std::size_t row = first; row < last; ++row) rowLine_[row] = rowLine_[row + 1];
    if (last >= first) rowLine_[last] = 0;
}

void MessageLog::rowsBlanked(int top, int bottom) {
    for (int row = std::max(top, 1); row <= std::min(bottom, Screen::kMessageRows); ++row) {
        rowLine_[static_cast<std::size_t>(row)] = 0;
    }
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
