// Outside text made safe for a message: control characters and broken UTF-8
// are written as hexadecimal escapes, printable UTF-8 stays as it is.
#include "console/escaped.h"

namespace zem {

namespace {

void appendEscaped(std::string& out, unsigned char byte) {
    static constexpr char kHex[] = "0123456789abcdef";
    out += "\\x";
    out += kHex[byte >> 4];
    out += kHex[byte & 15];
}

// The length of the well-formed UTF-8 character at the start of `text` that
// is no control character (U+0080 to U+009F are controls too); 0 otherwise.
std::size_t printableCharacter(std::string_view text) {
    const auto lead = static_cast<unsigned char>(text[0]);
    std::size_t length = 0;
    unsigned value = 0;
    if (lead >= 0xc2 && lead <= 0xdf) {
        length = 2;
        value = lead & 0x1fu;
    } else if (lead >= 0xe0 && lead <= 0xef) {
        length = 3;
        value = lead & 0x0fu;
    } else if (lead >= 0xf0 && lead <= 0xf4) {
        length = 4;
        value = lead & 0x07u;
    } else {
        return 0;
    }
    if (text.size() < length) return 0;
    for (std::size_t i = 1; i < length; ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if ((byte & 0xc0) != 0x80) return 0;
        value = (value << 6) | (byte & 0x3fu);
    }
    const unsigned smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (value < smallest[length] || value > 0x10ffff || (value >= 0xd800 && value <= 0xdfff)) return 0;
    if (value <= 0x9f) return 0;
    return length;
}

}  // namespace

std::string escapedText(std::string_view text) {
    std::string out;
    while (!text.empty()) {
        const auto byte = static_cast<unsigned char>(text[0]);
        if (byte == '\\') {
            out += "\\\\";
            text.remove_prefix(1);
        } else if (byte >= 32 && byte < 127) {
            out += static_cast<char>(byte);
            text.remove_prefix(1);
        } else if (const std::size_t length = printableCharacter(text); length > 0) {
            out += text.substr(0, length);
            text.remove_prefix(length);
        } else {
            appendEscaped(out, byte);
            text.remove_prefix(1);
        }
    }
    return out;
}

}  // namespace zem
