/*
 * Copies text into a new string in one pass: bytes below 0x80 are judged alone, while for any
 * other byte sequenceLength decides how many to take together, and appendEscaped spells out what
 * may not be copied.
 */
#include "app/printable.h"

#include <cstdio>

namespace orvane::app {

namespace {

// The length of the well-formed UTF-8 sequence starting at `at` (not overlong, no surrogate,
// at most U+10FFFF); 0 when there is none.
std::size_t sequenceLength(std::string_view text, std::size_t at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[at + i]); };
    const unsigned lead = byte(0);
    std::size_t length = 0;
    unsigned low = 0x80, high = 0xBF;  // the second byte's range
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        // E0 A0 80 is U+0800, the first character that needs three bytes, so a smaller second byte
        // would be overlong. ED A0 80 would be U+D800, the first surrogate.
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    }
    // Must precede the reads below, which have no bounds check of their own; a sequence cut off by
    // the end of the text counts as malformed.
    if (length == 0 || at + length > text.size()) return 0;
    if (byte(1) < low || byte(1) > high) return 0;
    for (std::size_t i = 2; i < length; ++i)
        if (byte(i) < 0x80 || byte(i) > 0xBF) return 0;
    return length;
}

void appendEscaped(std::string& out, unsigned char c) {
    switch (c) {
        case '\n':
            out += "\\n";
            return;
        case '\r':
            out += "\\r";
            return;
        case '\t':
            out += "\\t";
            return;
        default:
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02x", c);
            out += hex;
    }
}

}  // namespace

std::string printable(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        const auto c = static_cast<unsigned char>(text[at]);
        if (c < 0x80) {
            if (c < 0x20 || c == 0x7F)
                appendEscaped(out, c);
            else
                out += char(c);
            ++at;
            continue;
        }
        const std::size_t length = sequenceLength(text, at);
        // U+0080 to U+009F, the C1 controls (CSI among them), are C2 80 to C2 9F.
        const bool control =
            length == 2 && c == 0xC2 && static_cast<unsigned char>(text[at + 1]) < 0xA0;
        // A malformed sequence gives up only its first byte, so reading resumes at the next: E2 41
        // becomes \xe2 and then A. A C1 control is escaped whole: C2 9B becomes \xc2\x9b.
        if (length == 0 || control) {
            for (std::size_t i = 0; i < (length == 0 ? 1 : length); ++i)
                appendEscaped(out, static_cast<unsigned char>(text[at + i]));
            at += length == 0 ? 1 : length;
        } else {
            out.append(text.substr(at, length));
            at += length;
        }
    }
    return out;
}

}  // namespace orvane::app
