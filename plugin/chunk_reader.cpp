// The chunk text is read as classic-locale stream extraction reads it: white space is skipped
// before every number, separator and word; integers may carry a sign; reals are decimal with an
// optional fraction and exponent. The reading is done by hand so that no locale, no stream state
// and no allocation is involved.

#include "plugin/chunk_reader.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <string_view>
#include <system_error>

#include "presets/factory_preset.h"

namespace {

bool isBlank(uint8_t c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }
bool isDigit(uint8_t c) { return c >= '0' && c <= '9'; }

/// A read position in the chunk text.
class TextCursor {
public:
    TextCursor(const uint8_t* data, size_t length) : data_(data), length_(length) {}

    // Works on a local position and stores it on success, so a failed read consumes nothing but
    // the blanks before the number.
    bool readInteger(int32_t& out) {
        skipBlanks();
        size_t pos = pos_;
        bool negative = false;
        if (pos < length_ && (data_[pos] == '+' || data_[pos] == '-')) negative = data_[pos++] == '-';
        if (pos >= length_ || !isDigit(data_[pos])) return false;
        int64_t magnitude = 0;
        while (pos < length_ && isDigit(data_[pos])) {
            magnitude = magnitude * 10 + (data_[pos++] - '0');
            // Testing after each digit keeps the 64-bit product from overflowing however long the
            // digit run is. The limit is one above INT32_MAX so that -2147483648 can be read; the
            // same digits without a minus are refused below.
            if (magnitude > int64_t{INT32_MAX} + 1) return false;  // does not fit: a failed read
        }
        const int64_t value = negative ? -magnitude : magnitude;
        if (value > INT32_MAX) return false;
        out = static_cast<int32_t>(value);
        pos_ = pos;
        return true;
    }

    // Marks out the number's extent by hand first, then has convert() turn exactly that span into
    // a float. Words such as "inf" or "nan" fail here for lack of digits.
    bool readReal(float& out) {
        skipBlanks();
        size_t pos = pos_;
        size_t numberStart = pos_;
        if (pos < length_ && (data_[pos] == '+' || data_[pos] == '-')) {
            if (data_[pos] == '+') numberStart = pos + 1;  // from_chars takes no '+'
            ++pos;
        }
        size_t digits = skipDigits(pos);
        if (pos < length_ && data_[pos] == '.') {
            ++pos;
            digits += skipDigits(pos);
        }
        // Digits on both sides of the point are counted together, so "5." and ".5" pass while "."
        // or a lone sign fails.
        if (digits == 0) return false;
        if (pos < length_ && (data_[pos] == 'e' || data_[pos] == 'E')) {
            ++pos;
            if (pos < length_ && (data_[pos] == '+' || data_[pos] == '-')) ++pos;
            if (skipDigits(pos) == 0) return false;  // an exponent mark without digits fails the read
        }
        if (!convert(numberStart, pos, out)) return false;
        pos_ = pos;
        return true;
    }

    bool readCharacter(uint8_t& out) {
        skipBlanks();
        if (pos_ >= length_) return false;
        out = data_[pos_++];
        return true;
    }

    /// Takes `c` only when it is the very next byte (no blanks skipped).
    void takeIfNext(uint8_t c) {
        if (pos_ < length_ && data_[pos_] == c) ++pos_;
    }

    /// The next run of non-blank bytes; empty at the end of the text.
    std::string_view readWord() {
        skipBlanks();
        const size_t start = pos_;
        while (pos_ < length_ && !isBlank(data_[pos_])) ++pos_;
        // The view points into the chunk's own bytes and is valid as long as they are.
        return {reinterpret_cast<const char*>(data_ + start), pos_ - start};
    }

private:
    void skipBlanks() {
        while (pos_ < length_ && isBlank(data_[pos_])) ++pos_;
    }

    // Moves the caller's position past the digits and returns how many there were.
    size_t skipDigits(size_t& pos) const {
        const size_t start = pos;
        while (pos < length_ && isDigit(data_[pos])) ++pos;
        return pos - start;
    }

    // Correctly rounded to float. Out of float range: a value too large fails the read; one too
    // small to be represented reads as the nearest float, as strtof gives it.
    bool convert(size_t start, size_t end, float& out) const {
        const char* first = reinterpret_cast<const char*>(data_ + start);
        const char* last = reinterpret_cast<const char*>(data_ + end);
        float value = 0.0f;
        auto result = std::from_chars(first, last, value, std::chars_format::general);
        // from_chars reports too large and too small with the same error, so the number is read
        // again as a double to tell them apart: 1e39 is not below 1 and fails, 1e-50 is and
        // becomes 0.
        if (result.ec == std::errc::result_out_of_range) {
            double wide = 0.0;
            result = std::from_chars(first, last, wide, std::chars_format::general);
            if (result.ec != std::errc() || !(std::fabs(wide) < 1.0)) return false;
            value = static_cast<float>(wide);
        } else if (result.ec != std::errc()) {
            return false;
        }
        // Both conversions must have used up the whole marked span; a partial match is a failure.
        if (result.ptr != last) return false;
        out = value;
        return true;
    }

    const uint8_t* data_;
    size_t length_;
    size_t pos_ = 0;
};

// Both bounds are inclusive. The text readers refuse a value outside them instead of clamping it.
bool within(float x, float lo, float hi) { return std::isfinite(x) && x >= lo && x <= hi; }

// Needs valueCount set beforehand. With 13 values the last seven entries keep their zero defaults.
bool readValues(TextCursor& text, ChunkState& state) {
    for (int i = 0; i < state.valueCount; ++i) {
        float value = 0.0f;
        if (!text.readReal(value) || !within(value, 0.0f, 1.0f)) return false;
        state.values[static_cast<size_t>(i)] = value;
        if (i + 1 < state.valueCount) {
            uint8_t separator = 0;
            if (!text.readCharacter(separator) || separator != ',') return false;
        }
    }
    // The writer puts a comma after the last value too. Left in place, it would join the next word
    // as ",EQ1" and the block tag would not match.
    text.takeIfNext(',');
    return true;
}

bool readEqBlock(TextCursor& text, ChunkState& state) {
    // The count is checked before the loops because it becomes the index limit for the 24-entry
    // bands array.
    if (!text.readInteger(state.bandCount) || state.bandCount < 1 || state.bandCount > kChunkMaxEqBands) return false;
    for (size_t band = 0; band < kChunkDecayBandCount; ++band) {
        if (!text.readReal(state.decayBandHz[band]) || !within(state.decayBandHz[band], 20.0f, 20000.0f)) return false;
        if (!text.readReal(state.decayBandMult[band]) || !within(state.decayBandMult[band], 0.25f, 4.0f)) return false;
    }
    for (int32_t slot = 0; slot < state.bandCount; ++slot) {
        ChunkEqBand& band = state.bands[static_cast<size_t>(slot)];
        if (!text.readReal(band.freqHz) || !within(band.freqHz, 20.0f, 20000.0f)) return false;
        if (!text.readReal(band.gainDb) || !within(band.gainDb, -18.0f, 18.0f)) return false;
        if (!text.readReal(band.q) || !within(band.q, 0.2f, 10.0f)) return false;
        if (!text.readInteger(band.type) || band.type < 0 || band.type >= kChunkEqTypeCount) return false;
    }
    // Set after every band has passed. A failure earlier leaves the state partly filled, so
    // callers must drop it when parsing returns false.
    state.hasEqBlock = true;
    return true;
}

bool parseText(const uint8_t* data, size_t length, ChunkState& state) {
    // hasTag() has already ensured at least 14 bytes, so the subtraction cannot wrap. In the
    // "V2:+" form the cursor starts on the '+', which readInteger takes as the program's sign:
    // "+3:" gives program 3.
    TextCursor text(data + kChunkTagLength, length - kChunkTagLength);
    uint8_t separator = 0;
    if (!text.readInteger(state.program) || !text.readCharacter(separator) || separator != ':') return false;
    if (state.program < 0 || state.program >= kFactoryPresetCount) return false;
    if (!readValues(text, state)) return false;
    const std::string_view blockTag = text.readWord();
    // The text may end after the values in the two older text forms; TextV2Plus needs the block,
    // so a cut-off chunk is refused.
    if (blockTag.empty()) return state.form != ChunkForm::TextV2Plus;
    if (blockTag != "EQ1" || !readEqBlock(text, state)) return false;
    if (state.form == ChunkForm::TextV2Plus && text.readWord() != "END") return false;
    // Any further word refuses the chunk, which includes an "END" after a form that has no
    // terminator.
    return text.readWord().empty();
}

// Raw chunks carry no tag, so the length alone tells the form: 52 bytes give 13 floats, 80 give
// 20.
bool parseRaw(const uint8_t* data, size_t length, ChunkState& state) {
    if (length != kRaw13Bytes && length != kRaw20Bytes) return false;
    state.form = length == kRaw13Bytes ? ChunkForm::Raw13 : ChunkForm::Raw20;
    state.valueCount = static_cast<int32_t>(length / sizeof(float));
    state.values = {};
    std::memcpy(state.values.data(), data, length);  // little-endian floats, as this machine's
    // Just finiteness is required here; setValues in chunk_opcodes.cpp clamps to 0..1 when
    // applying. The entries a 13-value chunk leaves at zero pass too.
    for (const float value : state.values) {
        if (!std::isfinite(value)) return false;
    }
    return true;
}

bool hasTag(const uint8_t* data, size_t length, const char* tag) {
    return length >= kChunkTagLength && std::memcmp(data, tag, kChunkTagLength) == 0;
}

}  // namespace

// The tags are tested before the raw sizes, so a tagged chunk that happens to be 52 or 80 bytes
// long is read as text, and one that fails as text is not tried as raw.
bool parseChunk(const uint8_t* data, size_t length, ChunkState& state) {
    if (!data || length < 1 || length > kMaxChunkBytes) return false;
    // Clears whatever the caller's state held, even if the parse then fails.
    state = ChunkState{};
    if (hasTag(data, length, kChunkTagV2)) {
        // The length test guards the byte after the tag, which a chunk made of the tag alone does
        // not have.
        state.form = length > kChunkTagLength && data[kChunkTagLength] == '+' ? ChunkForm::TextV2Plus : ChunkForm::TextV2;
        state.valueCount = kChunkParameterCount;
        return parseText(data, length, state);
    }
    if (hasTag(data, length, kChunkTagV1)) {
        state.form = ChunkForm::TextV1;
        state.valueCount = kChunkV1ParameterCount;
        return parseText(data, length, state);
    }
    return parseRaw(data, length, state);
}
