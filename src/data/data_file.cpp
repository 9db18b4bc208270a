// A data file read into its blocks, and the pieces and numbers of its items.
#include "data/data_file.h"

#include <algorithm>
#include <cmath>

#include "core/records/numtext.h"
#include "data/items.h"
#include "data/scramble.h"

namespace zem {

std::string ReadFailure::message() const {
    return kind == PastEnd ? "Input past end of file" : "Illegal function call";
}

namespace {

// Hands each piece in turn to `take`, in place, until it returns false.
template <typename Take>
void walkPieces(std::string_view text, Take take) {
    std::size_t start = 0;
    do {
        const std::size_t tilde = std::min(text.find('~', start), text.size());
        if (!take(text.substr(start, tilde - start))) return;
        start = tilde + 1;
    } while (start < text.size());
}

}  // namespace

std::vector<std::string> splitPieces(std::string_view text) {
    std::vector<std::string> pieces;
    walkPieces(text, [&pieces](std::string_view piece) {
        pieces.emplace_back(piece);
        return true;
    });
    return pieces;
}

std::string pieceOf(std::string_view text, std::size_t n) {
    std::string found;
    std::size_t at = 0;
    walkPieces(text, [&](std::string_view piece) {
        if (++at != n) return true;
        found = piece;
        return false;
    });
    return found;
}

long long readNumber(std::string_view text) {
    const double value = numberValue(text);
    // Hundreds of digits are more than a double holds; far outside 16 bits all the same.
    if (std::isinf(value)) return value > 0 ? kFarOutsideSixteenBits : -kFarOutsideSixteenBits;
    return std::clamp(roundHalfEven(value), -kFarOutsideSixteenBits, kFarOutsideSixteenBits);
}

namespace {

int lineCount(const std::string& contents) {
    int lines = static_cast<int>(std::count(contents.begin(), contents.end(), '\n'));
    if (!contents.empty() && contents.back() != '\n') ++lines;
    return lines;
}

bool isEndMarker(const DataItem& item) { return item.text == "*"; }

// Walks the items in the game's order; the first failure stops it.
class DataReader {
public:
    explicit DataReader(std::string contents) : pastEndLine_(lineCount(contents) + 1), items_(std::move(contents)) {}

    // The next item as it stands (a separator).
    std::optional<DataItem> raw() {
        std::optional<std::string> text = items_.next();
        if (!text) {
            fail(ReadFailure::PastEnd, pastEndLine_);
            return std::nullopt;
        }
        return DataItem{std::move(*text), items_.line()};
    }

    // The next item, unscrambled.
    std::optional<DataItem> item() {
        std::optional<DataItem> next = raw();
        if (!next) return std::nullopt;
        std::optional<std::string> plain = unscrambleText(next->text);
        if (!plain) {
            fail(ReadFailure::IllegalCharacter, next->line);
            return std::nullopt;
        }
        next->text = std::move(*plain);
        return next;
    }

    std::optional<ReadFailure> failure;

private:
    void fail(ReadFailure::Kind kind, int line) { failure = ReadFailure{kind, line}; }

    int pastEndLine_;
    ItemReader items_;
};

// Reads items up to the next end marker into a list; false on failure.
bool readList(DataReader& reader, std::vector<DataItem>& list, int& endLine) {
    for (;;) {
        std::optional<DataItem> next = reader.item();
        if (!next) return false;
        if (isEndMarker(*next)) {
            endLine = next->line;
            return true;
        }
        list.push_back(std::move(*next));
    }
}

// Everything of a class block after its name; false on failure.
bool readClassBody(DataReader& reader, ClassBlock& block) {
    int spellsEnd = 0;
    if (!readList(reader, block.entries, block.entriesEndLine)) return false;
    if (!readList(reader, block.spells, spellsEnd)) return false;
    for (DataItem& value : block.values) {
        std::optional<DataItem> next = reader.item();
        if (!next) return false;
        value = std::move(*next);
        ++block.valueCount;
    }
    std::optional<DataItem> separator = reader.raw();
    if (!separator) return false;
    block.separator = std::move(*separator);
    return true;
}

}  // namespace

DataFileText readDataFile(std::string contents) {
    DataFileText file;
    DataReader reader(std::move(contents));
    const auto finish = [&] {
        file.failure = reader.failure;
        return file;
    };
    if (!reader.raw()) return finish();
    for (;;) {
        std::optional<DataItem> name = reader.item();
        if (!name) return finish();
        if (isEndMarker(*name)) {
            file.classListEndLine = name->line;
            break;
        }
        file.classes.emplace_back();
        file.classes.back().name = std::move(*name);
        if (!readClassBody(reader, file.classes.back())) return finish();
    }
    for (;;) {
        std::optional<DataItem> name = reader.item();
        if (!name) return finish();
        if (isEndMarker(*name)) {
            file.weaponListEndLine = name->line;
            return finish();
        }
        file.weapons.emplace_back();
        file.weapons.back().name = std::move(*name);
        std::optional<DataItem> values = reader.item();
        if (!values) return finish();
        file.weapons.back().values = std::move(*values);
    }
}

}  // namespace zem
