// editor_frame_bench [frames] [scene]: time of one editor frame drawn off-screen at 1180 × 740, as
// the median over the frames of the processor time the frame took (not the wall-clock time, which
// on a busy machine also counts the time other programs had the core), for these scenes (all of
// them unless one is named); the moving scenes paint into an image that keeps the last frame, as a
// window's back buffer does, the still ones paint the whole frame:
//   full      every cached layer stale (the static drawing's parts and the EQ background)
//   steady    the layers cached, nothing moving (a trailing frame after the last movement)
//   advanced  as steady, with the advanced panel open
//   knob      as steady, while a main knob is dragged (its value changes every frame)
//   live      the layers cached while the analyzer, the meters, the ripples and the crosshair
//             move every frame (a frame while audio plays and the pointer is over the display)
//   drag      as live, while a post-EQ node is dragged (the curves change every frame)
//   elements  the live frame's parts, each drawn on its own over the cached frame
//   raster    the raster frame: whole frames with a warm and a cold text cache, the live scene,
//             and the text cache's hit rate

#include <algorithm>
#include <ctime>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "bench/raster_frame_scenes.h"
#include "editor/editor_view.h"
#include "editor/eq_display_reader.h"
#include "editor/frame_model_reader.h"
#include "editor/vector/eq_readouts.h"
#include "editor/vector/eq_theme_animation.h"
#include "editor/vector/footer.h"
#include "editor/vector/spectrum_view.h"
#include "platform/vector_canvas.h"
#include "plugin/plugin_instance.h"

namespace {

// Processor time of this (single-threaded) program in milliseconds.
double cpuMs() { return 1000.0 * static_cast<double>(std::clock()) / CLOCKS_PER_SEC; }

double medianMs(std::vector<double> samples) {
    std::sort(samples.begin(), samples.end());
    return samples.empty() ? 0.0 : samples[samples.size() / 2];
}

template <class Prepare>
double timeFrames(int frames, PluginInstance& instance, editor::EditorResources& resources,
                  platform::VectorCanvas& canvas, Prepare prepare,
                  editor::CanvasContent content = editor::CanvasContent::unknown) {
    std::vector<double> samples;
    samples.reserve(static_cast<size_t>(frames));
    for (int i = 0; i < frames; ++i) {
        prepare(i);
        const double start = cpuMs();
        editor::paintFrame(instance, resources, canvas, content);
        samples.push_back(cpuMs() - start);
    }
    return medianMs(std::move(samples));
}

// A spectrum that drifts from frame to frame: a broad hump, a few partials and a slow tilt.
float spectrumLevel(int bin, int frame) {
    const float x = static_cast<float>(bin) / 255.0f;
    const float t = static_cast<float>(frame) * 0.07f;
    const float hump = 0.55f * std::exp(-8.0f * (x - 0.3f - 0.1f * std::sin(t)) * (x - 0.3f - 0.1f * std::sin(t)));
    const float partials = 0.12f * (0.5f + 0.5f * std::sin(40.0f * x + 3.0f * t));
    return std::clamp(hump + partials * (1.0f - x) + 0.05f, 0.0f, 1.0f);
}

// What the frame tick leaves behind while audio plays: a live spectrum with its history, meters,
// ripples at every stage of their travel, and a pointer moving over the display.
void animateLiveScene(PluginInstance& instance, int frame) {
    EditorCaches& caches = instance.editorCaches;
    for (int bin = 0; bin < kDisplayBinCount; ++bin) {
        caches.displaySpectrum[static_cast<size_t>(bin)] = spectrumLevel(bin, frame);
    }
    const int row = frame % kSpectrumHistoryRows;
    caches.spectrumHistory[static_cast<size_t>(row)] = caches.displaySpectrum;
    caches.spectrumHistoryIndex = (row + 1) % kSpectrumHistoryRows;
    const float wobble = 0.5f + 0.5f * std::sin(static_cast<float>(frame) * 0.21f);
    caches.outMeterL = 0.2f + 0.3f * wobble;
    caches.outMeterR = 0.18f + 0.25f * wobble;
    caches.tailMeter = 0.1f + 0.2f * wobble;
    caches.duckMeter = 0.0f;
    caches.tailLevel = 0.4f + 0.3f * wobble;
    caches.transientPulse = 0.6f * wobble;
    for (int i = 0; i < kRippleCount; ++i) {
        Ripple& ripple = caches.ripples[static_cast<size_t>(i)];
        ripple.maxRadius = 560.0f;
        ripple.radius = 44.0f + std::fmod(static_cast<float>(frame) * 4.0f + 50.0f * static_cast<float>(i), 500.0f);
        ripple.intensity = 0.8f;
        ripple.tint = 0.1f * static_cast<float>(i);
        ripple.active = i < 6 ? 1 : 0;
    }
    EditorInteractionState& in = instance.interaction;
    in.crosshairActive = 1;
    in.crosshairX = 200 + (frame * 7) % 800;
    in.crosshairY = 300 + (frame * 3) % 300;
}

// A post-EQ node dragged up and down, as the pointer handling does it: a new gain, curves dirty.
void dragPostNode(PluginInstance& instance, int frame) {
    constexpr int kBand = 2;
    instance.interaction.dragTarget = 20 + kBand;
    instance.interaction.selectedBand = kBand;
    instance.interaction.crosshairActive = 0;
    instance.engine.setEqBandGain(kBand, 9.0f * std::sin(static_cast<float>(frame) * 0.1f));
    instance.browser.curvesDirty = 1;
}

// The Brightness knob dragged, as the pointer handling does it: a new value, the repaint flag set.
void dragMainKnob(PluginInstance& instance, int frame) {
    instance.interaction.dragTarget = 3;
    instance.engine.setBright(0.5f + 0.4f * std::sin(static_cast<float>(frame) * 0.1f));
    instance.requestRepaint();
}

// Median time of one drawing step over the frames, the live scene moving as in `live`.
// Steps inside the display are clipped to it, as the frame draws them.
template <class Draw>
double timeElement(int frames, PluginInstance& instance, platform::VectorCanvas& canvas, Draw draw,
                   bool inDisplay = true) {
    std::vector<double> samples;
    samples.reserve(static_cast<size_t>(frames));
    for (int i = 0; i < frames; ++i) {
        animateLiveScene(instance, i);
        const editor::vector::EqDisplayModel model = editor::readEqDisplayModel(instance);
        const double start = cpuMs();
        canvas.save();
        if (inDisplay) canvas.clipRect({0.0f, 214.0f, 1180.0f, 670.0f});
        draw(model);
        canvas.restore();
        samples.push_back(cpuMs() - start);
        canvas.clear(platform::Colour{0.02f, 0.02f, 0.04f, 1.0f});
    }
    return medianMs(std::move(samples));
}

void printElements(int frames, PluginInstance& instance, editor::EditorResources& resources,
                   platform::VectorCanvas& canvas) {
    using namespace editor::vector;
    SpectrumCache spectrum;
    CoronaCache corona;
    VectorLayers& layers = resources.layers;
    const auto report = [](const char* what, double ms) { std::printf("    %-34s %7.2f ms\n", what, ms); };
    std::printf("  live frame's parts (each alone):\n");
    for (int theme = 0; theme < 3; ++theme) {
        instance.browser.theme = theme;
        const char* names[] = {"theme animation, eclipse", "theme animation, abyssal", "theme animation, astral"};
        report(names[theme], timeElement(frames, instance, canvas, [&](const EqDisplayModel& m) {
                   drawThemeAnimation(canvas, m, corona);
               }));
    }
    instance.browser.theme = 0;
    report("  eclipse corona alone", timeElement(frames, instance, canvas, [&](const EqDisplayModel& m) {
               EqDisplayModel still = m;
               for (auto& r : still.ripples) r.active = false;
               drawThemeAnimation(canvas, still, corona);
           }));
    report("spectrum trails and live", timeElement(frames, instance, canvas, [&](const EqDisplayModel& m) {
               drawSpectrum(canvas, m, spectrum);
           }));
    report("  live spectrum alone", timeElement(frames, instance, canvas, [&](const EqDisplayModel& m) {
               EqDisplayModel live = m;
               for (auto& row : live.spectrumHistory) row.fill(0.0f);
               drawSpectrum(canvas, live, spectrum);
           }));
    report("crosshair and readout", timeElement(frames, instance, canvas, [&](const EqDisplayModel& m) {
               drawCrosshair(canvas, m);
           }));
    report("EQ footer (labels, toggles, levels)", timeElement(frames, instance, canvas, [&](const EqDisplayModel& m) {
               drawEqFooter(canvas, m);
           }, false));
    const FrameModel frameModel = editor::readFrameModel(instance);
    report("footer controls", timeElement(frames, instance, canvas, [&](const EqDisplayModel&) {
               drawFooterControls(canvas, frameModel);
           }, false));
    if (layers.eqLayer) {
        report("EQ background layer composite", timeElement(frames, instance, canvas, [&](const EqDisplayModel&) {
                   canvas.drawLayer(*layers.eqLayer, {0.0f, 0.0f});
               }));
    }
    if (layers.mainPanel.part.layer) {
        report("main panel layer composite", timeElement(frames, instance, canvas, [&](const EqDisplayModel&) {
                   canvas.drawLayer(*layers.mainPanel.part.layer, {0.0f, 0.0f});
               }, false));
    }
    if (layers.eqDisplay.overlay.part.layer) {
        report("EQ overlay layer composite", timeElement(frames, instance, canvas, [&](const EqDisplayModel&) {
                   canvas.drawLayer(*layers.eqDisplay.overlay.part.layer, {0.0f, 214.0f});
               }));
    }
    report("clear", timeElement(frames, instance, canvas, [&](const EqDisplayModel&) {
               canvas.clear(platform::Colour{0.0f, 0.0f, 0.0f, 1.0f});
           }, false));
}

bool wanted(const char* scene, const char* name) {
    return std::strcmp(scene, "all") == 0 || std::strcmp(scene, name) == 0;
}

}  // namespace

int main(int argc, char** argv) {
    const int frames = argc > 1 ? std::clamp(std::atoi(argv[1]), 1, 100000) : 200;
    const char* scene = argc > 2 ? argv[2] : "all";
    auto image = platform::OffscreenImage::create(1180, 740);
    if (!image) {
        std::fprintf(stderr, "editor_frame_bench: cannot make the off-screen image\n");
        return 1;
    }
    PluginInstance instance(nullptr, nullptr);
    editor::EditorResources resources;
    platform::VectorCanvas& canvas = image->canvas();
    editor::paintFrame(instance, resources, canvas);  // warm the text layouts

    constexpr editor::CanvasContent kWindow = editor::CanvasContent::lastFrame;
    std::printf("editor frame, 1180 x 740 off-screen, median of %d frames\n", frames);
    if (wanted(scene, "full")) {
        const double full = timeFrames(frames, instance, resources, canvas, [&](int) {
            instance.needsRepaint.store(1);
            instance.editorCaches.displayLayerDirty = 1;
            // The static drawing's parts follow their keys, not the flag: mark every one stale.
            resources.layers.mainPanel.part.fresh = false;
            for (auto& knob : resources.layers.mainKnobs.knobs) knob.part.fresh = false;
        });
        std::printf("  full frame (all layers redrawn):   %7.2f ms\n", full);
    }
    if (wanted(scene, "steady")) {
        const double steady = timeFrames(frames, instance, resources, canvas, [](int) {});
        std::printf("  steady frame (layers cached):      %7.2f ms\n", steady);
    }
    if (wanted(scene, "advanced")) {
        instance.browser.advancedOpen = 1;
        const double steadyAdvanced = timeFrames(frames, instance, resources, canvas, [](int) {});
        instance.browser.advancedOpen = 0;
        std::printf("  steady frame, advanced panel open: %7.2f ms\n", steadyAdvanced);
    }
    if (wanted(scene, "knob")) {
        const double knob = timeFrames(
            frames, instance, resources, canvas, [&](int i) { dragMainKnob(instance, i); }, kWindow);
        instance.interaction.dragTarget = -1;
        std::printf("  knob drag (a main knob moving):    %7.2f ms\n", knob);
    }
    if (wanted(scene, "live")) {
        const double live = timeFrames(
            frames, instance, resources, canvas, [&](int i) { animateLiveScene(instance, i); }, kWindow);
        std::printf("  live frame (analyzer, crosshair):  %7.2f ms\n", live);
    }
    if (wanted(scene, "drag")) {
        const double drag = timeFrames(frames, instance, resources, canvas, [&](int i) {
            animateLiveScene(instance, i);
            dragPostNode(instance, i);
        }, kWindow);
        instance.interaction.dragTarget = -1;
        std::printf("  live frame, post node dragged:     %7.2f ms\n", drag);
    }
    if (wanted(scene, "elements")) printElements(frames, instance, resources, canvas);
    runRasterScenes(frames, scene, animateLiveScene);
    return 0;
}
