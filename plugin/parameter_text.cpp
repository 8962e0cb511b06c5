/*
 * Turns a parameter index and the engine's stored values into the short texts a host displays. The
 * three entry points share one pattern: refuse a null buffer, give a fixed text for an unknown
 * index, otherwise consult the parameter's table row. For value texts the row's display kind
 * selects the source and format. Plain and numeric texts both end in copyText, which alone
 * enforces the length limit on the host's buffer.
 */
#include "plugin/parameter_text.h"

#include "engine/model_profiles.h"
#include "engine/pre_sync.h"
#include "plugin/parameter_table.h"

#include <charconv>
#include <cstring>

namespace {

// Copies at most 7 characters of `text` and the terminating zero.
void copyText(char* out, const char* text) {
    std::size_t length = std::strlen(text);
    if (length > kParameterTextCapacity - 1) {
        length = kParameterTextCapacity - 1;
    }
    std::memcpy(out, text, length);
    out[length] = '\0';
}

// Fixed-point text of `value` with `decimals` digits and a suffix, as printf's "%.Nf" would
// write it but never with a locale's decimal comma.
void copyNumber(char* out, float value, int decimals, const char* suffix) {
    char text[48];
    // The last eight bytes are held back for the suffix and its zero, because to_chars writes no
    // terminator. A longer suffix than that would overrun the array.
    const std::to_chars_result result = std::to_chars(text, text + sizeof text - 8, static_cast<double>(value),
                                                      std::chars_format::fixed, decimals);
    // A number that does not fit the 40 characters is dropped, leaving only the suffix.
    char* end = result.ec == std::errc() ? result.ptr : text;
    const std::size_t suffixLength = std::strlen(suffix);
    std::memcpy(end, suffix, suffixLength);
    end[suffixLength] = '\0';
    // Cutting happens from the right, so the unit is lost first; "20000Hz" has exactly 7
    // characters and still fits.
    copyText(out, text);
}

float limitedToUnit(float x) {
    if (x < 0.0f) {
        return 0.0f;
    }
    return x > 1.0f ? 1.0f : x;
}

} // namespace

bool getParameterName(int32_t index, const ReverbEngine& /*engine*/, char* out) {
    if (!out) {
        return false;
    }
    // The index is checked first because parameterInfo reads the table without a check of its own.
    copyText(out, isParameterIndex(index) ? parameterInfo(index).name : "");
    return true;
}

bool getParameterLabel(int32_t index, const ReverbEngine& /*engine*/, char* out) {
    if (!out) {
        return false;
    }
    copyText(out, isParameterIndex(index) ? parameterInfo(index).label : "");
    return true;
}

bool getParameterDisplay(int32_t index, const ReverbEngine& engine, char* out) {
    if (!out) {
        return false;
    }
    if (!isParameterIndex(index)) {
        copyText(out, "0.0");
        return true;
    }
    const ParameterInfo& p = parameterInfo(index);
    // Each case dereferences one particular field pointer, so a row's display kind must match the
    // pointer it sets: a Percent row without floatField would go through a null member pointer.
    switch (p.display) {
    case ParameterDisplay::TwoDecimals:
        copyNumber(out, (engine.*p.floatField).load(), 2, "");
        break;
    case ParameterDisplay::Percent:
        // Scales the engine value, not the knob position, so ERLevel at its maximum of 2.0 reads
        // "200%" and PreEcho at 0.7 reads "70%".
        copyNumber(out, 100.0f * (engine.*p.floatField).load(), 0, "%");
        break;
    case ParameterDisplay::PercentOfRange: {
        const float x = (engine.*p.floatField).load();
        // Shows the position within the range: Decay 1.0 is 0.65 / 1.3, hence "50%".
        copyNumber(out, 100.0f * limitedToUnit((x - p.minimum) / p.factor), 0, "%");
        break;
    }
    case ParameterDisplay::EffectivePredelay:
        // Asks the engine instead of reading predelayMs, so the text follows the tempo-aware time.
        copyNumber(out, engine.effectivePredelayMs(), 0, "ms");
        break;
    case ParameterDisplay::ModelName:
        copyText(out, modelShortName((engine.*p.intField).load()));
        break;
    case ParameterDisplay::OnOff:
        copyText(out, (engine.*p.flagField).load() ? "ON" : "OFF");
        break;
    case ParameterDisplay::DivisionName:
        copyText(out, preSyncDivision((engine.*p.intField).load()).name);
        break;
    case ParameterDisplay::Hertz:
        copyNumber(out, (engine.*p.floatField).load(), 0, "Hz");
        break;
    case ParameterDisplay::Multiplier:
        copyNumber(out, (engine.*p.floatField).load(), 2, "x");
        break;
    }
    return true;
}
