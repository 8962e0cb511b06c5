/*
 * Builds the chunk in one pass over a single growing string: tag, program, values, then the
 * equalizer block closed by END. The two number helpers format into a stack buffer and append just
 * the characters produced, so field order and separators are decided in formatChunkText alone.
 */
#include "plugin/chunk_writer.h"

#include <charconv>
#include <cstddef>

namespace {

// std::to_chars is locale-independent; with the general format and a precision it gives exactly
// what printf's "%.9g" gives in the classic locale (no '+', trailing zeros dropped, "e-06").
void appendReal(std::string& text, float value) {
    // The longest result, such as "-1.17549435e-38", has 15 characters, so the buffer cannot
    // overflow.
    char digits[32];
    const auto result = std::to_chars(digits, digits + sizeof(digits), static_cast<double>(value), std::chars_format::general, 9);
    text.append(digits, result.ptr);
}

void appendInteger(std::string& text, int32_t value) {
    char digits[16];
    const auto result = std::to_chars(digits, digits + sizeof(digits), value);
    text.append(digits, result.ptr);
}

}  // namespace

std::string formatChunkText(const ChunkState& state) {
    std::string text;
    text.reserve(2048);
    text += kChunkTagV2;
    text += '+';
    appendInteger(text, state.program);
    text += ':';
    // Every value gets a comma, the last included, so a final 0.5 gives "0.5,EQ1 ".
    for (const float value : state.values) {
        appendReal(text, value);
        text += ',';
    }
    text += "EQ1 ";
    appendInteger(text, state.bandCount);
    for (size_t band = 0; band < kChunkDecayBandCount; ++band) {
        text += ' ';
        appendReal(text, state.decayBandHz[band]);
        text += ' ';
        appendReal(text, state.decayBandMult[band]);
    }
    // A zero or negative count writes no band; a count above kChunkMaxEqBands stops at that limit.
    for (int32_t slot = 0; slot < state.bandCount && slot < kChunkMaxEqBands; ++slot) {
        const ChunkEqBand& band = state.bands[static_cast<size_t>(slot)];
        text += ' ';
        appendReal(text, band.freqHz);
        text += ' ';
        appendReal(text, band.gainDb);
        text += ' ';
        appendReal(text, band.q);
        text += ' ';
        appendInteger(text, band.type);
    }
    text += " END";
    return text;
}
