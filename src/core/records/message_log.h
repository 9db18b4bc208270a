#pragma once
// The message log: the lines the message area showed, in order, and beside
// them the lines the narration adds about what the screen does not say (the
// spells named, the damage and criticals, the lasting effects, how a battle
// ended). A bounded ring: the oldest lines drop once it is full.

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "console/screen.h"

namespace zem {

enum class LineKind : unsigned char {
    Shown,     // a line of the message area, in the screen's words
    Narrated,  // a line of the narration
};

struct LogLine {
    LineKind kind = LineKind::Shown;
    std::string text;
};

class MessageLog final : public RowListener {
public:
    static constexpr std::size_t kCapacity = 5000;
    // How a narrated line reads in a plain text (and in the log view).
    static constexpr std::string_view kNarratedMark = "* ";

    MessageLog();

    // Hears of the screen's message rows from now on; the log's own screen.
    void listenTo(Screen& screen);
    // The rows the screen still holds words of, taken in now (a line half
    // typed, a question waiting for its answer): what the log shows when it
    // is looked at, and what a finished game leaves.
    void takeOpenRows();

    // A line of the narration. While the screen is in the middle of a row
    // the line waits for that row to end, so that it follows what it is
    // about.
    void narrate(std::string_view text);

    std::size_t size() const { return count_; }
    // 0 is the oldest line kept.
    const LogLine& line(std::size_t index) const;
    // Narrated lines still waiting for the screen's row to end.
    const std::vector<std::string>& waiting() const { return waiting_; }

    // The whole log as text, one line each, narrated lines marked.
    std::string text() const;

    void rowFinished(int row, std::string_view text) override;
    void rowsScrolled(int top, int bottom) override;
    void rowsBlanked(int top, int bottom) override;

private:
    void append(LineKind kind, std::string_view text);
    void releaseWaiting();
    std::size_t slotOf(std::size_t index) const { return (first_ + index) % kCapacity; }

    std::vector<LogLine> lines_;
    std::size_t first_ = 0;  // the slot of the oldest line
    std::size_t count_ = 0;
    std::vector<std::string> waiting_;
    Screen* screen_ = nullptr;
    // The line each row of the screen was last told as (by its number among
    // all lines appended, from 1; 0 for none), so that a row told again with
    // the same words, or with more after them (an answer after its question,
    // a note at its end, a screen drawn again), keeps one line.
    std::array<unsigned long long, Screen::kMessageRows + 1> rowLine_{};
    unsigned long long appended_ = 0;
    LogLine* lineNumbered(unsigned long long number);
};

}  // namespace zem
