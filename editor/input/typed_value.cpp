/*
 * Reads a typed value in two stages: strict parsing of the text into a double, then conversion to
 * a parameter's normalized scale. Many parameters accept either form, with the size of the number
 * deciding whether it is a real unit or already normalized. The result may lie outside 0..1, so
 * the caller has to limit it.
 */
#include "editor/input/typed_value.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

#include "plugin/parameter_table.h"

namespace editor::input {

namespace {

bool isDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// Space: a value above 1 is a decay time in seconds, the size whose time 0.25·Decay·48^n it is.
double spaceFromTyped(double v, float decay) {
    if (v <= 1.0) return v;
    const double multiplier = decay < 0.1f ? 1.0 : static_cast<double>(decay);
    // With decay 1, typing 12 gives a ratio of 12 / 0.25 = 48 and so size 1; typing 3 gives ratio
    // 12 and about 0.64. The multiplier's floor above avoids dividing by a decay at or near zero.
    const double ratio = v / (0.25 * multiplier);
    return ratio > 0.001 ? std::log(ratio) / std::log(48.0) : 0.0;
}

}  // namespace

std::optional<double> parseTypedNumber(std::u16string_view text) {
    std::string ascii;
    size_t digits = 0;
    size_t points = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (isDigit(c)) {
            ++digits;
        } else if (c == u'.') {
            if (++points > 1) return std::nullopt;
        } else if (c == u'-' || c == u'+') {
            // A sign is accepted only as the first character, so "1-2" is refused.
            if (i != 0) return std::nullopt;
            if (c == u'+') continue;  // from_chars reads no plus sign
        } else {
            return std::nullopt;
        }
        ascii += static_cast<char>(c);
    }
    // Catches the empty text and texts such as "-" or ".", which pass the loop.
    if (digits == 0) return std::nullopt;
    double value = 0.0;
    const char* end = ascii.data() + ascii.size();
    const auto [stop, error] = std::from_chars(ascii.data(), end, value, std::chars_format::fixed);
    // Requiring the parse to stop at the end refuses a partly read text, and an out-of-range
    // number shows up as an error.
    if (error != std::errc() || stop != end || !std::isfinite(value)) return std::nullopt;
    return value;
}

double typedValueToNormalized(int32_t index, double v, float decay) {
    switch (index) {
        case kParamSpace: return spaceFromTyped(v, decay);
        // Predelay has no normalized form: 250 gives 0.5, and 1 means one millisecond, not full
        // scale.
        case kParamPredelay: return v / 500.0;
        case kParamModel:
        case kParamFreeze:
        case kParamLockMix:
        case kParamPreSync: return v;
        case kParamPreEcho: return v > 1.0 ? v / 70.0 : v;
        case kParamErLevel: return v > 1.0 ? v / 200.0 : v;
        // Logarithmic from 20 to 600, a ratio of 30: 20 gives 0, 600 gives 1. Below 20 the number
        // is taken as normalized.
        case kParamPreLowCut: return v >= 20.0 ? std::log(std::min(v, 600.0) / 20.0) / std::log(30.0) : v;
        case kParamPreHighCut:
            // 13.333333 is 20000 / 1500. Numbers from 100 up to 1500 count as hertz and land on 0.
            return v >= 100.0 ? std::log(std::clamp(v, 1500.0, 20000.0) / 1500.0) / std::log(13.333333) : v;
        // Multiplying by 4 divides by the 0.25 minimum, so 1 gives log 4 / log 16 = 0.5 and 4
        // gives 1.
        case kParamModRate: return v >= 0.25 ? std::log(std::min(v, 4.0) * 4.0) / std::log(16.0) : v;
        default: return v > 1.0 ? v * 0.01 : v;
    }
}

}  // namespace editor::input
