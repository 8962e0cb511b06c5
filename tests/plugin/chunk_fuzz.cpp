// Fuzz target for the chunk reader: any bytes are either refused or read into a state whose
// every field is in range, and a state read with a full equalizer block is written back to text
// that reads to the same state.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "plugin/chunk_reader.h"
#include "plugin/chunk_writer.h"

namespace {

// A trap ends the process at once, which the fuzzer reports together with the input. Unlike
// assert, it also works in builds with NDEBUG.
void require(bool condition) {
    if (!condition) __builtin_trap();
}

bool within(float x, float lo, float hi) { return std::isfinite(x) && x >= lo && x <= hi; }

// Raw float chunks only have to hold finite values here; the range 0 to 1, the program and the
// bands are checked for text forms alone.
void checkRanges(const ChunkState& state) {
    require(state.valueCount == kChunkParameterCount || state.valueCount == kChunkV1ParameterCount);
    for (int i = 0; i < state.valueCount; ++i) {
        require(std::isfinite(state.values[static_cast<size_t>(i)]));
        if (state.isText()) require(within(state.values[static_cast<size_t>(i)], 0.0f, 1.0f));
    }
    if (!state.isText()) return;
    require(state.program >= 0 && state.program < 112);
    if (!state.hasEqBlock) return;
    require(state.bandCount >= 1 && state.bandCount <= kChunkMaxEqBands);
    for (int i = 0; i < state.bandCount; ++i) {
        const ChunkEqBand& band = state.bands[static_cast<size_t>(i)];
        require(within(band.freqHz, 20.0f, 20000.0f) && within(band.gainDb, -18.0f, 18.0f) && within(band.q, 0.2f, 10.0f));
        require(band.type >= 0 && band.type < kChunkEqTypeCount);
    }
}

// Compares exactly, without a tolerance, and looks at bands only up to bandCount. The form is left
// out because a V2 text with a block comes back as V2+ after writing.
bool sameState(const ChunkState& a, const ChunkState& b) {
    if (a.program != b.program || a.values != b.values || a.bandCount != b.bandCount) return false;
    if (a.decayBandHz != b.decayBandHz || a.decayBandMult != b.decayBandMult) return false;
    for (int i = 0; i < a.bandCount; ++i) {
        const ChunkEqBand& x = a.bands[static_cast<size_t>(i)];
        const ChunkEqBand& y = b.bands[static_cast<size_t>(i)];
        if (x.freqHz != y.freqHz || x.gainDb != y.gainDb || x.q != y.q || x.type != y.type) return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ChunkState state;
    if (!parseChunk(data, size, state)) return 0;
    checkRanges(state);
    // A state with the shorter value count or without an equalizer block ends here, after the
    // range check alone.
    if (state.valueCount != kChunkParameterCount || !state.hasEqBlock) return 0;
    const std::string text = formatChunkText(state);
    ChunkState again;
    // A refusal of the writer's own text counts as a failure, just like a state that differs.
    require(parseChunk(reinterpret_cast<const uint8_t*>(text.data()), text.size(), again));
    require(again.form == ChunkForm::TextV2Plus && sameState(state, again));
    return 0;
}
