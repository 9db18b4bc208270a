// The balance simulator's tables: for people (fixed columns) and as
// comma-separated values for a spreadsheet.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <map>
#include <numeric>
#include <string>

#include "app/balance.h"
#include "data/levels.h"

namespace zem::balance {

namespace {

// Turns a finished report into two strings and never alters it. The text form appends headings,
// pairing tables, choices, careers and given-up casts to one growing string, while the
// comma-separated form writes one row per level and ordered pair of classes. Both fetch tallies
// through the report's pairing lookup with class numbers from 1, and work out rates and intervals
// only as they print. The list of class names sets both the number of classes and the order of
// columns, so the per-class lists have to follow that order. Numbers pass through a 32-byte
// buffer, which cuts off anything past 31 characters.
std::string formatted(const char* format, double value) {
    char text[32];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// A whole of 0 gives a dash, which avoids a division by zero and tells "nothing counted" from a
// true 0.0%. One of 8 gives 12.5%.
std::string percent(long long part, long long whole) {
    return whole == 0 ? std::string("-")
                      : formatted("%.1f%%", 100.0 * static_cast<double>(part) / static_cast<double>(whole));
}

// Text longer than the width is kept whole, so a long name pushes its row out of line rather than
// losing letters.
std::string padded(std::string text, std::size_t width) {
    if (text.size() < width) text.append(width - text.size(), ' ');
    return text;
}

// The sizes are unsigned, so the length is tested first: subtracting a longer text from the width
// would wrap round to a huge count of spaces.
std::string rightAligned(const std::string& text, std::size_t width) {
    return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}

// Starts from 8 so that the longest name heading, "computer", fits even when every class name is
// shorter.
std::size_t nameWidth(const Report& report) {
    std::size_t width = 8;
    for (const std::string& name : report.classNames) width = std::max(width, name.size());
    return width;
}

// In one-player mode the heading gives the range of the computer's level, one either side of the
// player's: level 1 reads "level 0 to 2".
std::string levelHeading(const Report& report, const LevelTable& table) {
    const long long battles = report.settings.battles;
    if (report.settings.mode == Mode::EqualLevels) {
        return "Level " + std::to_string(table.level) + ", both fighters (" + std::to_string(battles) +
               " battles a pairing)\n";
    }
    return "Player of level " + std::to_string(table.level) + " against the computer the game builds (level " +
           std::to_string(table.level - 1) + " to " + std::to_string(table.level + 1) + "; " + std::to_string(battles) +
           " battles a pairing)\n";
}

// Writes a row for every ordered pair, a class against itself included, so classes A and B appear
// both as A against B and as B against A. The last three columns appear only in one-player mode,
// in the heading and the rows alike.
void addPairings(std::string& out, const Report& report, std::size_t levelIndex) {
    const std::size_t w = nameWidth(report);
    const bool onePlayer = report.settings.mode == Mode::OnePlayer;
    out += "  " + padded(onePlayer ? "player" : "first", w) + "  " + padded(onePlayer ? "computer" : "second", w) +
           "   wins  95% interval     loses    2KO   ties  rounds" +
           (onePlayer ? "   wins against level -1, =, +1" : "") + "\n";
    const int classes = static_cast<int>(report.classNames.size());
    for (int first = 1; first <= classes; ++first) {
        for (int second = 1; second <= classes; ++second) {
            const Tally& t = report.pairing(levelIndex, first, second);
            // The interval is of wins among all battles, so ties and double knock-outs weigh as
            // battles not won. Without battles it is 0 to 1 and prints as 0.0 - 100.0% beside a
            // dash for the rate.
            const Interval interval = wilsonInterval(t.firstWins, t.battles);
            out += "  " + padded(report.classNames[static_cast<std::size_t>(first - 1)], w) + "  " +
                   padded(report.classNames[static_cast<std::size_t>(second - 1)], w) + " " +
                   rightAligned(percent(t.firstWins, t.battles), 7) + "  " +
                   rightAligned(formatted("%.1f", 100.0 * interval.low), 4) + " - " +
                   padded(formatted("%.1f%%", 100.0 * interval.high), 6) + " " +
                   rightAligned(percent(t.secondWins, t.battles), 7) + " " +
                   rightAligned(std::to_string(t.doubleKnockOuts), 6) + " " + rightAligned(std::to_string(t.ties), 6) +
                   " " +
                   rightAligned(t.battles == 0
                                    ? "-"
                                    : formatted("%.1f", static_cast<double>(t.rounds) / static_cast<double>(t.battles)),
                                7);
            if (onePlayer) {
                out += "  ";
                // Index 0 is an opponent one level below, 1 the same level, 2 one above. Each rate
                // is divided by the battles at that distance alone, so the three need not add up
                // to the overall rate.
                for (std::size_t d = 0; d < t.byOpponentLevel.size(); ++d) {
                    out += " " + rightAligned(percent(t.winsByOpponentLevel[d], t.byOpponentLevel[d]), 6);
                }
            }
            out += "\n";
        }
    }
}

// What each class chose at this level, over every battle it fought, on
// either side.
struct Choices {
    // Indexed like kActionNames; the braces start the counts at zero, which the summing in
    // choicesByClass relies on.
    std::array<long long, kActionNames.size()> actions{};
    std::array<long long, kCatalogueSize> spells{};
};

// Adds up both sides of every pairing into one entry per class, with class number n at index n -
// 1.
std::vector<Choices> choicesByClass(const Report& report, std::size_t levelIndex) {
    const int classes = static_cast<int>(report.classNames.size());
    std::vector<Choices> choices(report.classNames.size());
    for (int first = 1; first <= classes; ++first) {
        for (int second = 1; second <= classes; ++second) {
            const Tally& t = report.pairing(levelIndex, first, second);
            // Maps a side to the class that played it. When class 2 meets itself, both sides add
            // to entry 1, so none of its choices are lost.
            const std::array<int, 2> chooser{first, second};
            for (std::size_t side = 0; side < 2; ++side) {
                Choices& c = choices[static_cast<std::size_t>(chooser[side] - 1)];
                for (std::size_t a = 0; a < c.actions.size(); ++a) c.actions[a] += t.actions[side][a];
                for (std::size_t e = 0; e < c.spells.size(); ++e) c.spells[e] += t.spells[side][e];
            }
        }
    }
    return choices;
}

// Each column is divided by that class's own total, so the action shares of a class add up to 100%
// apart from rounding, and so do its spell shares.
void addChoices(std::string& out, const Report& report, std::size_t levelIndex) {
    const std::vector<Choices> choices = choicesByClass(report, levelIndex);
    const std::size_t w = nameWidth(report);
    out += "  Chosen: actions as a share of the class's actions, spells of its casts\n";
    out += "  " + padded("", 18);
    for (const std::string& name : report.classNames) out += " " + rightAligned(name, w);
    out += "\n";
    for (std::size_t a = 0; a < kActionNames.size(); ++a) {
        out += "  " + padded(std::string(kActionNames[a]), 18);
        for (const Choices& c : choices) {
            const long long all = std::accumulate(c.actions.begin(), c.actions.end(), 0LL);
            out += " " + rightAligned(percent(c.actions[a], all), w);
        }
        out += "\n";
    }
    for (std::size_t e = 0; e < kSpellCatalogue.size(); ++e) {
        // A spell that no class chose at this level gets no row, which keeps the table to the part
        // of the catalogue in use.
        const bool chosen =
            std::any_of(choices.begin(), choices.end(), [e](const Choices& c) { return c.spells[e] > 0; });
        if (!chosen) continue;
        const std::string name(kSpellCatalogue[e].name);
        // The row number is itself the spell's value, so the order of the Spell enumeration and of
        // the catalogue must agree for the right row to be labelled as given up.
        out += "  " + padded(static_cast<Spell>(e) == Spell::Exit ? "Exit (gave up)" : name, 18);
        for (const Choices& c : choices) {
            const long long all = std::accumulate(c.spells.begin(), c.spells.end(), 0LL);
            // A spell this class never cast shows a dash instead of 0.0%, so that the spells it
            // did use stand out.
            out += " " + rightAligned(c.spells[e] == 0 ? std::string("-") : percent(c.spells[e], all), w);
        }
        out += "\n";
    }
}

// The average of battles includes players who never rose, counted with the battles they fought up
// to the cap: three players with 4, 6 and 50 battles average 20.0. "Won on the way" is a share of
// battles, while the columns on either side of it are shares of players.
void addCareers(std::string& out, const Report& report) {
    const std::size_t w = nameWidth(report);
    out += "New players to level 2 (" + std::to_string(report.settings.battles) +
           " of each class against the opponents the game builds, at most " + std::to_string(kCareerCap) +
           " battles)\n";
    out += "  " + padded("class", w) + "  battles  within 5  won on the way  never\n";
    for (std::size_t c = 0; c < report.careers.size(); ++c) {
        const CareerTally& t = report.careers[c];
        out += "  " + padded(report.classNames[c], w) + "  " +
               rightAligned(t.players == 0
                                ? "-"
                                : formatted("%.1f", static_cast<double>(t.battles) / static_cast<double>(t.players)),
                            7) +
               "  " + rightAligned(percent(t.withinFive, t.players), 8) + "  " +
               rightAligned(percent(t.wins, t.battles), 13) + "  " + rightAligned(percent(t.neverRose, t.players), 5) +
               "\n";
    }
}

std::string shareOf(const CastCount& count) {
    return count.casts == 0 ? std::string("-") : percent(count.gaveUp, count.casts);
}

// Multiplies instead of dividing, so a class without casts needs no special case: 0 is not above
// 0. Exactly a quarter passes, 25 of 100, while 26 of 100 is warned of.
bool tooManyGivenUp(const CastCount& count) {
    return static_cast<double>(count.gaveUp) > kMostGivenUp * static_cast<double>(count.casts);
}

// The share of casts given up by each class at each level its casters had,
// and a warning for each above one in four. A computer of level 0 (one
// below a new player) knows no spell at all: no data file changes that, so
// it is shown and not warned of.
void addGiveUps(std::string& out, const Report& report) {
    const std::size_t w = nameWidth(report);
    // Regroups the counts from class and level to one row per level; the ordered map then prints
    // the levels from lowest to highest.
    std::map<int, std::vector<CastCount>> byLevel;
    for (const auto& [key, count] : report.casts) {
        // A class number of 0 would turn into the largest unsigned value here, so the single test
        // below turns away numbers too low as well as too high.
        const auto classIndex = static_cast<std::size_t>(key.first - 1);
        if (classIndex >= report.classNames.size()) continue;
        std::vector<CastCount>& row = byLevel[key.second];
        // Gives classes without casts at this level a zero count, printed as a dash. Once the row
        // has its full size this changes nothing, so counts already stored stay.
        row.resize(report.classNames.size());
        row[classIndex] = count;
    }
    out += "Casts given up (the computer's choice found no spell to pick), by the caster's level\n";
    out += "  level";
    for (const std::string& name : report.classNames) out += " " + rightAligned(name, w);
    out += "\n";
    // Gathered apart while the rows are written, so that the warnings come after the whole table
    // and do not break it up.
    std::string warnings;
    for (const auto& [level, row] : byLevel) {
        out += "  " + rightAligned(std::to_string(level), 5);
        for (std::size_t c = 0; c < row.size(); ++c) {
            out += " " + rightAligned(shareOf(row[c]), w);
            if (level >= 1 && tooManyGivenUp(row[c])) {
                warnings += "warning: the " + report.classNames[c] + " of level " + std::to_string(level) +
                            " gives up " + shareOf(row[c]) + " of its casts (" + std::to_string(row[c].gaveUp) +
                            " of " + std::to_string(row[c].casts) + "), more than one in four\n";
            }
        }
        out += level == 0 ? "   (a computer of level 0 knows no spell)\n" : "\n";
    }
    out += warnings;
}

// Experience is 16-bit, so each class has a last level a player reaches.
std::string highestLevelsLine(const Report& report) {
    std::string line = "Highest level a player reaches (experience holds at most 32767):";
    // Stops at the shorter of the two lists, so a report without highest levels still gives a
    // line, only with no classes on it.
    for (std::size_t c = 0; c < report.classNames.size() && c < report.highestLevels.size(); ++c) {
        const int level = report.highestLevels[c];
        line += (c == 0 ? " " : ", ") + report.classNames[c] + " " +
                (level == kNoHighestLevel ? std::string("any") : std::to_string(level));
    }
    return line + "\n";
}

// Quotes a field only when a comma, quote or line break would upset the row, and doubles the
// quotes inside it: a name such as Say "Hi" becomes "Say ""Hi""".
std::string csvField(const std::string& text) {
    if (text.find_first_of(",\"\n") == std::string::npos) return text;
    std::string quoted = "\"";
    for (char ch : text) {
        if (ch == '"') quoted += '"';
        quoted += ch;
    }
    return quoted + "\"";
}

std::string spellColumn(std::string_view name) {
    std::string column;
    // The cast to unsigned char is needed because tolower is undefined for negative values, which
    // a plain char may hold for letters outside ASCII.
    for (char ch : name) column += ch == ' ' ? '_' : static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return column;
}

}  // namespace

// The careers and given-up casts come after all the levels because they are not kept per level
// table; each section is left out when it has no data.
std::string textReport(const Report& report) {
    std::string out = highestLevelsLine(report);
    for (std::size_t l = 0; l < report.levels.size(); ++l) {
        out += "\n";
        out += levelHeading(report, report.levels[l]);
        addPairings(out, report, l);
        out += "\n";
        addChoices(out, report, l);
    }
    if (!report.careers.empty()) {
        out += "\n";
        addCareers(out, report);
    }
    if (!report.casts.empty()) {
        out += "\n";
        addGiveUps(out, report);
    }
    return out;
}

// The heading and the rows are built by separate loops over the same arrays: per side the actions,
// then the spells, then the opponent levels. A column added or moved in one has to be added or
// moved in the other, or the values land under the wrong names.
std::string csvReport(const Report& report) {
    std::string out =
        "mode,level,first,second,battles,first_wins,second_wins,double_knockouts,ties,"
        "win_rate,win_low,win_high,average_rounds";
    for (const char* side : {"first", "second"}) {
        for (std::string_view action : kActionNames) out += std::string(",") + side + "_" + spellColumn(action);
        for (const SpellRow& spell : kSpellCatalogue) out += std::string(",") + side + "_" + spellColumn(spell.name);
    }
    // These names follow the index order of byOpponentLevel. The columns are written in both
    // modes, so every report has the same shape.
    for (const char* drawn : {"lower", "same", "higher"}) {
        out += std::string(",battles_against_") + drawn + ",wins_against_" + drawn;
    }
    out += "\n";
    const std::string mode = report.settings.mode == Mode::EqualLevels ? "equal" : "one-player";
    const int classes = static_cast<int>(report.classNames.size());
    for (std::size_t l = 0; l < report.levels.size(); ++l) {
        for (int first = 1; first <= classes; ++first) {
            for (int second = 1; second <= classes; ++second) {
                const Tally& t = report.pairing(l, first, second);
                const Interval interval = wilsonInterval(t.firstWins, t.battles);
                // At least 1, so a pairing without battles divides by 1 and gives numbers where
                // the text report shows a dash; the battles column still prints the real count.
                const double battles = static_cast<double>(std::max(1LL, t.battles));
                out += mode + "," + std::to_string(report.levels[l].level) + "," +
                       csvField(report.classNames[static_cast<std::size_t>(first - 1)]) + "," +
                       csvField(report.classNames[static_cast<std::size_t>(second - 1)]) + "," +
                       std::to_string(t.battles) + "," + std::to_string(t.firstWins) + "," +
                       std::to_string(t.secondWins) + "," + std::to_string(t.doubleKnockOuts) + "," +
                       std::to_string(t.ties) + "," + formatted("%.4f", static_cast<double>(t.firstWins) / battles) +
                       "," + formatted("%.4f", interval.low) + "," + formatted("%.4f", interval.high) + "," +
                       formatted("%.3f", static_cast<double>(t.rounds) / battles);
                for (std::size_t side = 0; side < 2; ++side) {
                    // Raw counts, not shares as in the text report, so a spreadsheet can add up
                    // rows before it divides.
                    for (long long n : t.actions[side]) out += "," + std::to_string(n);
                    for (long long n : t.spells[side]) out += "," + std::to_string(n);
                }
                for (std::size_t d = 0; d < t.byOpponentLevel.size(); ++d) {
                    out += "," + std::to_string(t.byOpponentLevel[d]) + "," + std::to_string(t.winsByOpponentLevel[d]);
                }
                out += "\n";
            }
        }
    }
    return out;
}

}  // namespace zem::balance
