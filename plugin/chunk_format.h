#pragma once
// The saved state as the chunk text carries it, shared by the writer and the reader. The text is
// "NIMBRAVERB_V2:+" program ":" twenty normalized values each followed by ",", then "EQ1 ",
// the band count, five decay bands (centre, multiplier), the bands in use (frequency, gain, Q,
// type) separated by blanks, and " END"; older releases wrote shorter forms that are still read.

#include <array>
#include <cstddef>
#include <cstdint>

/// The forms a saved state may arrive in.
enum class ChunkForm {
    TextV2Plus,  ///< "NIMBRAVERB_V2:+": 20 values, equalizer block and " END" required
    TextV2,      ///< "NIMBRAVERB_V2:": 20 values, optional equalizer block, no terminator
    TextV1,      ///< "NIMBRAVERB_V1:": 13 values (Model on the ten-model scale), optional block
    Raw13,       ///< 52 bytes: 13 little-endian floats, Model on the ten-model scale
    Raw20,       ///< 80 bytes: 20 little-endian floats
};

inline constexpr size_t kChunkTagLength = 14;
inline constexpr char kChunkTagV2[] = "NIMBRAVERB_V2:";
inline constexpr char kChunkTagV1[] = "NIMBRAVERB_V1:";
inline constexpr size_t kMaxChunkBytes = 65536;
inline constexpr int kChunkParameterCount = 20;
inline constexpr int kChunkV1ParameterCount = 13;
inline constexpr int kChunkDecayBandCount = 5;
inline constexpr int kChunkMaxEqBands = 24;
inline constexpr int kChunkEqTypeCount = 6;  ///< type codes 0..5
inline constexpr size_t kRaw13Bytes = 52;
inline constexpr size_t kRaw20Bytes = 80;
/// Index of Model among the values; the oldest forms store it on a ten-model scale.
inline constexpr int kChunkModelIndex = 10;

/// One post-EQ band as saved.
struct ChunkEqBand {
    float freqHz = 1000.0f;
    float gainDb = 0.0f;
    float q = 1.0f;
    int32_t type = 0;
};

/// A saved state. Values not carried by the form stay at their defaults here.
struct ChunkState {
    ChunkForm form = ChunkForm::TextV2Plus;
    int32_t program = 0;      ///< text forms only
    int32_t valueCount = kChunkParameterCount;
    std::array<float, kChunkParameterCount> values{};  ///< normalized 0..1 host values
    bool hasEqBlock = false;
    int32_t bandCount = 0;    ///< 1..24 when hasEqBlock
    std::array<float, kChunkDecayBandCount> decayBandHz{};
    std::array<float, kChunkDecayBandCount> decayBandMult{};
    std::array<ChunkEqBand, kChunkMaxEqBands> bands{};

    bool isText() const { return form == ChunkForm::TextV2Plus || form == ChunkForm::TextV2 || form == ChunkForm::TextV1; }
    /// True when Model is stored on the ten-model scale of the oldest forms.
    bool usesTenModelScale() const { return form == ChunkForm::TextV1 || form == ChunkForm::Raw13; }
};

/// The model index of a value on the ten-model scale: value · 9 + 0.5 truncated, within 0..9.
inline int32_t tenModelIndex(float value) {
    const auto index = static_cast<int32_t>(value * 9.0f + 0.5f);
    return index < 0 ? 0 : (index > 9 ? 9 : index);
}
