/*
 * Escapes log text for a JSON string and shortens texts without splitting a UTF-8 character or an
 * escape pair. The cutting functions return views into their input, which must outlive the result.
 */
#include "diagnostics/text_cuts.h"

namespace diagnostics {

namespace {

bool isContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

}  // namespace

std::string jsonEscape(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 8);
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"') out += "\\\"";
        else if (c == '\\') out += "\\\\";
        else if (c == '\n') out += "\\n";
        else if (c == '\t') out += "  ";
        else if (byte >= 0x20 && byte <= 0x7E) out += c;
        // Carriage returns, other control bytes and every byte of non-ASCII text are dropped.
    }
    return out;
}

// Steps back one byte, then over continuation bytes to the lead byte, once per character. A count
// of 1 on "aé" stops at byte 1 and returns both bytes of the last letter.
std::string_view lastCharacters(std::string_view utf8, std::size_t count) {
    std::size_t start = utf8.size();
    for (std::size_t taken = 0; start > 0 && taken < count; ++taken) {
        --start;
        while (start > 0 && isContinuationByte(utf8[start])) --start;
    }
    return utf8.substr(start);
}

std::string_view firstCharacters(std::string_view utf8, std::size_t count) {
    std::size_t end = 0;
    for (std::size_t taken = 0; end < utf8.size() && taken < count; ++taken) {
        ++end;
        while (end < utf8.size() && isContinuationByte(utf8[end])) ++end;
    }
    return utf8.substr(0, end);
}

std::string_view cutEscapedText(std::string_view escaped, std::size_t limit) {
    if (escaped.size() <= limit) return escaped;
    // Walk the pairs from the start: only there is it known which backslash opens one.
    std::size_t i = 0;
    while (i < limit) {
        // With a, b, backslash, n and a limit of 3, the pair would end at 4, so the cut falls
        // after "ab".
        const std::size_t step = escaped[i] == '\\' ? 2 : 1;
        if (i + step > limit) break;
        i += step;
    }
    return escaped.substr(0, i);
}

}  // namespace diagnostics
