// raster_frame_bench [frames]: the raster frame drawn off-screen into a 1180 x 740 bitmap through
// the platform's raster context alone (no window, no vector canvas), so that it runs alike on
// Linux and on Windows (under Wine): the median wall-clock time of a whole frame with the text
// cache warm and emptied before every frame, and of the live scene (analyzer and crosshair
// moving). Wall clock, since Wine's thread CPU clock moves in 10 ms steps; run it on a quiet
// machine.

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "editor/gdiplus/raster_frame.h"
#include "editor/gdiplus/text_cache.h"
#include "platform/raster_context.h"
#include "plugin/plugin_instance.h"

namespace {

using editor::gdiplus::TextCache;

template <class Prepare>
double medianMs(int frames, PluginInstance& instance, platform::RasterBitmap& bitmap,
                editor::gdiplus::RasterFrameCache& cache, Prepare prepare) {
    std::vector<double> samples;
    samples.reserve(static_cast<size_t>(frames));
    for (int i = 0; i < frames; ++i) {
        prepare(i);
        const auto start = std::chrono::steady_clock::now();
        editor::gdiplus::drawRasterFrame(bitmap.graphics(), editor::gdiplus::kRasterFrameArea, instance, cache);
        samples.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(samples.begin(), samples.end());
    return samples[samples.size() / 2];
}

// The analyzer's levels and the crosshair move every frame.
void animate(PluginInstance& instance, int frame) {
    SpectrumAnalyzer& analyzer = instance.engine.analyzer;
    for (size_t j = 0; j < analyzer.inputSpectrum.size(); ++j) {
        const float level = 0.5f + 0.4f * std::sin(0.05f * static_cast<float>(j) + 0.3f * static_cast<float>(frame));
        analyzer.inputSpectrum[j].store(level, std::memory_order_relaxed);
    }
    instance.interaction.crosshairActive = 1;
    instance.interaction.crosshairX = 100 + (frame * 7) % 900;
    instance.editorCaches.animationFrame = frame;
}

}  // namespace

int main(int argc, char** argv) {
    const int frames = argc > 1 ? std::clamp(std::atoi(argv[1]), 1, 100000) : 100;
    auto bitmap = platform::RasterBitmap::create(1180, 740);
    if (!bitmap) {
        std::fprintf(stderr, "raster_frame_bench: no bitmap\n");
        return 1;
    }
    auto instance = std::make_unique<PluginInstance>(nullptr, nullptr);
    editor::gdiplus::RasterFrameCache cache;
    medianMs(3, *instance, *bitmap, cache, [](int) {});  // warms the text cache and the curves
    const double warm = medianMs(frames, *instance, *bitmap, cache, [](int) {});
    const double cold = medianMs(frames, *instance, *bitmap, cache, [](int) { TextCache::forThisThread().clear(); });
    const double live = medianMs(frames, *instance, *bitmap, cache, [&](int i) { animate(*instance, i); });
    std::printf("raster frame, 1180 x 740 into a bitmap, median wall-clock time of %d frames\n", frames);
    std::printf("  full frame, warm text cache:       %7.2f ms\n", warm);
    std::printf("  full frame, cold text cache:       %7.2f ms\n", cold);
    std::printf("  live frame (analyzer, crosshair):  %7.2f ms\n", live);
    return 0;
}
