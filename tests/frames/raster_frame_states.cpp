/*
 * Turns each row of a fixed table of states into the model that a frame is drawn from. The row's
 * first function sets up a fresh plug-in instance, the instance is read into a model, and the
 * row's second function then overwrites the clock and, where the state moves, the meters and
 * spectra. That order matters, because the second function works on the finished model and not on
 * the instance.
 */
#include "tests/frames/raster_frame_states.h"

#include <cmath>

#include "editor/gdiplus/raster_model_reader.h"
#include "plugin/parameter_table.h"
#include "plugin/plugin_instance.h"
#include "plugin/program_opcodes.h"

namespace frames {

namespace {

using editor::gdiplus::RasterFrameModel;

void defaultProgram(PluginInstance&) {}

void cathedralAstral(PluginInstance& instance) {
    // The program goes first so that the two parameters set after it override whatever it holds
    // for them.
    applyProgram(instance, 27);
    setParameterNormalized(instance.engine, 10, 4.0f / 15.0f);  // CATHEDRAL
    setParameterNormalized(instance.engine, 11, 1.0f);          // Freeze
    instance.browser.theme = 2;
    instance.interaction.selectedBand = 1;
    instance.interaction.crosshairActive = 1;
    instance.interaction.crosshairX = 700;
    instance.interaction.crosshairY = 400;
    instance.interaction.hoverHeaderButton = 1;
}

void vaultOpen(PluginInstance& instance) {
    applyProgram(instance, 90);
    instance.browser.vaultOpen = 1;
    instance.browser.vaultCategory = 3;
    instance.browser.vaultScroll = 2;
}

void still(RasterFrameModel& m) {
    m.clockMilliseconds = 0;
    m.animationFrame = 0;
}

// A smooth, fixed spectrum: a hump in the low mids, the waterfall rows a little lower.
void moving(RasterFrameModel& m) {
    m.clockMilliseconds = 700;
    m.animationFrame = 37;
    for (size_t j = 0; j < m.eq.displaySpectrum.size(); ++j) {
        const double t = static_cast<double>(j) / 255.0;
        // The peak lies near j = 89 (t about 0.35) with a level of about 0.93; the ends come to
        // about 0.21 at j = 0 and 0.11 at j = 255.
        const auto level = static_cast<float>(0.9 * std::exp(-12.0 * (t - 0.35) * (t - 0.35)) + 0.1 * t);
        m.eq.displaySpectrum[j] = level;
        // Shares the index j, so the history rows and the input spectrum must be at least as long
        // as the display spectrum.
        for (auto& row : m.eq.spectrumHistory) row[j] = 0.8f * level;
        m.inputSpectrum[j] = 0.6f * level;
    }
    m.eq.outMeterL = 0.7f;
    m.eq.outMeterR = 0.5f;
    m.eq.tailMeter = 0.4f;
    m.frame.duckMeter = 0.3f;
}

constexpr RasterFrameState kStates[] = {
    {"default", defaultProgram, still},
    {"cathedral", cathedralAstral, moving},
    {"vault", vaultOpen, still},
};

}  // namespace

std::span<const RasterFrameState> rasterFrameStates() { return kStates; }

RasterFrameModel rasterFrameModel(const RasterFrameState& state) {
    auto instance = std::make_unique<PluginInstance>(nullptr, nullptr);
    state.prepare(*instance);
    editor::gdiplus::SampledCurves curves;
    RasterFrameModel model = editor::gdiplus::readRasterFrameModel(*instance, curves);
    state.animate(model);
    return model;
}

}  // namespace frames
