/*
 * Turns engine values into the strings and the 0 to 1 arc positions that the raster frame shows.
 * The functions keep no state. A knob's arc and its text both read through knobParameterValue, and
 * the decay-time knob and the right topology caption both use rasterDecaySeconds, so the two
 * displays agree. The band texts and the node level share isPassType, which makes the pass types
 * show Q where the gain types show gain.
 */
#include "editor/gdiplus/raster_texts.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "editor/gdiplus/topology_tables.h"

namespace editor::gdiplus {

namespace {

template <typename... Args>
std::string format(const char* pattern, Args... args) {
    // Longer results are cut to 159 characters plus the terminator. The arguments go through C
    // varargs, so their types must match the pattern, and a std::string has to be passed as a C
    // string.
    char text[160];
    std::snprintf(text, sizeof text, pattern, args...);
    return text;
}

bool isPassType(int32_t type) { return type == 1 || type == 4; }

}  // namespace

// With decay at 1, space 0 gives 0.25 s, space 0.5 gives about 1.73 s and space 1 gives 12 s.
float rasterDecaySeconds(float space, float decay) { return 0.25f * std::pow(48.0f, space) * decay; }

float knobParameterValue(int32_t parameter, const vector::FrameModel& f) {
    switch (parameter) {
        case 0: return f.space;
        case 1: return f.decay;
        case 2: return f.predelayMs;
        case 3: return f.bright;
        case 4: return f.character;
        case 5: return f.distance;
        case 6: return f.thickness;
        case 7: return f.duck;
        case 8: return f.width;
        case 9: return f.mix;
        default: return 0.0f;
    }
}

float knobArcPosition(const GdiKnobEntry& knob, const vector::FrameModel& frame) {
    const float value = knobParameterValue(knob.parameter, frame);
    const float position = (value - knob.arcLow) / (knob.arcHigh - knob.arcLow);
    // Equal arc ends divide by zero, and clamp would pass a NaN through, so a non-finite position
    // becomes 0 first.
    return std::isfinite(position) ? std::clamp(position, 0.0f, 1.0f) : 0.0f;
}

std::string knobValueText(const GdiKnobEntry& knob, const vector::FrameModel& frame) {
    const float value = knobParameterValue(knob.parameter, frame);
    switch (knob.format) {
        // The knob's own value is not used here, because the time depends on both space and decay.
        case KnobValueFormat::decayTime: return format("%.2f s", rasterDecaySeconds(frame.space, frame.decay));
        case KnobValueFormat::milliseconds: return format("%.0f ms", value);
        case KnobValueFormat::percent: break;
    }
    return format("%.0f%%", 100.0f * value);
}

std::string crosshairText(float freqHz, float multiplier, float decaySeconds, float gainDb) {
    const std::string frequency = freqHz >= 1000.0f ? format("%.1f kHz", freqHz / 1000.0f) : format("%.0f Hz", freqHz);
    return frequency + format("  |  Decay: %.2fx (%.2fs)  |  Post EQ: %s%.1f dB", multiplier, decaySeconds,
                              gainDb >= 0.0f ? "+" : "", gainDb);
}

std::string postNodeLabel(const vector::EqBandView& band) {
    if (isPassType(band.type)) return format("Q %.2f", band.q);
    return format("%s%.1fdB", band.gainDb > 0.0f ? "+" : "", band.gainDb);
}

std::string bandReadoutText(int32_t index, const vector::EqBandView& band) {
    std::string text = format("BAND %d [%s] | %d", index + 1, eqTypeName(band.type), static_cast<int>(band.freqHz));
    if (isPassType(band.type)) return text + format(" Hz | Q %.2f", band.q);
    return text + format(" Hz | %s%.1f dB | Q %.2f", band.gainDb > 0.0f ? "+" : "", band.gainDb, band.q);
}

float postNodeLevelDb(const vector::EqBandView& band) {
    if (isPassType(band.type)) {
        // Q 0.707 sits at 0 dB and Q 1.414 at about +4.8 dB; Q 18 would give about 22.5 dB and is
        // held at 18.
        return std::clamp(16.0f * std::log10(std::clamp(band.q, 0.15f, 18.0f) / 0.707f), -18.0f, 18.0f);
    }
    return band.type == 5 ? 0.0f : band.gainDb;
}

std::string topologyLeftCaption(int32_t model) {
    const TopologyModelEntry& entry = kTopologyModelTable[static_cast<size_t>(std::clamp(model, 0, 15))];
    return std::string("SPACE TOPOLOGY // ") + entry.title + "  |  SURFACE: " + entry.surface;
}

std::string topologyRightCaption(float width, float space, float decay) {
    return format("STEREO WIDTH: %d%%  |  RT60: %.2fs  |  RAYTRACING: 60 FPS", static_cast<int>(100.0f * width),
                  rasterDecaySeconds(space, decay));
}

}  // namespace editor::gdiplus
