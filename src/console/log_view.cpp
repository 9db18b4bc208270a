// The message log's page: the log's lines cut to the screen's width, and the
// keys that move through them.
#include "console/log_view.h"

#include <algorithm>

#include "console/platform.h"
#include "console/screen.h"

namespace zem {

namespace {

using keys::kDown;
using keys::kEnd;
using keys::kHome;
using keys::kPageDown;
using keys::kPageUp;
using keys::kUp;

constexpr std::size_t kWidth = Screen::kColumns;
// A narrated line's rows after its first stand under its words, not its mark.
constexpr std::string_view kIndent = "  ";

}  // namespace

// Copies the log into rows once, so moving and drawing work on rows_ alone. The waiting texts
// follow the log's own lines as narrated ones, and the view starts at its end. The reserve is only
// a first estimate, since a narrated line may wrap into several rows.
LogView::LogView(const MessageLog& log) {
    rows_.reserve(log.size() + log.waiting().size());
    for (std::size_t i = 0; i < log.size(); ++i) addLine(log.line(i).kind, log.line(i).text);
    for (const std::string& text : log.waiting()) addLine(LineKind::Narrated, text);
    top_ = lastTop();
}

void LogView::addLine(LineKind kind, std::string_view text) {
    if (kind == LineKind::Shown) {
        // A row of the screen fits a row of the page.
        rows_.push_back({kind, std::string(text.substr(0, kWidth))});
        return;
    }
    std::string first(MessageLog::kNarratedMark);
    std::string_view rest = text;
    std::string_view lead = first;
    for (;;) {
        const std::size_t width = kWidth - lead.size();
        // Searching from index width, one past the last cell, lets a word that ends exactly at the
        // edge stay whole: with a width of 11, "alpha bravo charlie" has a blank at 11 and is cut
        // after "bravo".
        std::size_t cut = rest.size() <= width ? rest.size() : rest.rfind(' ', width);
        // Without a blank to break at, or with the only one at the front, the text is cut at the
        // full width; a cut of 0 would never shorten rest. An empty text still gets one row,
        // holding just the mark.
        if (cut == std::string_view::npos || cut == 0) cut = std::min(width, rest.size());
        rows_.push_back({kind, std::string(lead) + std::string(rest.substr(0, cut))});
        rest.remove_prefix(cut);
        while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
        if (rest.empty()) return;
        lead = kIndent;
    }
}

void LogView::moveBy(long rows) {
    // Signed, so that a move above the first row goes negative and is clamped to 0 instead of
    // wrapping round.
    const long top = static_cast<long>(top_) + rows;
    top_ = static_cast<std::size_t>(std::clamp(top, 0L, static_cast<long>(lastTop())));
}

// True for a moving key even when the view is already at its limit; false leaves the position
// untouched.
bool LogView::take(std::string_view key) {
    constexpr long kPage = kPageRows - 1;  // a page on keeps one line in sight
    if (key == kUp) {
        moveBy(-1);
    } else if (key == kDown) {
        moveBy(1);
    } else if (key == kPageUp) {
        moveBy(-kPage);
    } else if (key == kPageDown) {
        moveBy(kPage);
    } else if (key == kHome) {
        top_ = 0;
    } else if (key == kEnd) {
        top_ = lastTop();
    } else {
        return false;
    }
    return true;
}

void LogView::draw(Screen& screen) const {
    screen.reset();
    screen.setPalette15(Rgb{});
    if (rows_.empty()) screen.writeAt(1, 1, "The message log is empty.");
    for (int row = 1; row <= kPageRows; ++row) {
        const std::size_t index = top_ + static_cast<std::size_t>(row - 1);
        if (index >= rows_.size()) break;
        screen.setColour(rows_[index].kind == LineKind::Narrated ? Screen::kDarkGrey : Screen::kLightGrey);
        screen.writeAt(row, 1, rows_[index].text);
    }
    // The last page may be short: with top_ 5, 30 rows and a page of 20 this gives "6-25 of 30".
    const std::size_t shownTo = std::min(rows_.size(), top_ + kPageRows);
    const std::string where = rows_.empty() ? std::string("0 of 0")
                                            : std::to_string(top_ + 1) + "-" + std::to_string(shownTo) + " of " +
                                                  std::to_string(rows_.size());
    screen.setColour(Screen::kWhite);
    screen.writeAt(Screen::kRows, 1, "Log lines " + where + ": Up Down PgUp PgDn Home End move, other keys return");
    screen.setColour(Screen::kLightGrey);
    screen.locate(Screen::kRows, Screen::kColumns);
}

}  // namespace zem
