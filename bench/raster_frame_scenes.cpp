/*
 * Times the raster frame painted into an off-screen image and prints the medians with the text
 * cache's hit rates. One instance, one set of resources and one canvas serve an untimed first
 * frame and then the warm, cold and live runs. The order matters: the warm run relies on the text
 * the untimed frame left in the cache, and the live run comes last because what it changes in the
 * instance stays changed.
 */
#include "bench/raster_frame_scenes.h"

#include <algorithm>
#include <ctime>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "editor/editor_view.h"
#include "editor/gdiplus/text_cache.h"
#include "platform/vector_canvas.h"
#include "plugin/plugin_instance.h"

namespace {

using editor::gdiplus::TextCache;

// Processor time of this process: on a shared machine the wall clock also counts the time others
// took the core.
double cpuMs() { return 1000.0 * static_cast<double>(std::clock()) / CLOCKS_PER_SEC; }

// The median is for one frame, while the counters add up over the whole run; perFrame turns them
// into averages.
struct Timing {
    double medianMs = 0.0;
    TextCache::Counters counters;
};

// Needs at least one frame, since the median is read from the samples without a check for none.
template <class Prepare>
Timing timeRasterFrames(int frames, PluginInstance& instance, editor::EditorResources& resources,
                        platform::VectorCanvas& canvas, Prepare prepare) {
    TextCache& cache = TextCache::forThisThread();
    // Starts the counts at zero so that the untimed frame and the earlier runs stay out of this
    // run's hit rate.
    cache.resetCounters();
    std::vector<double> samples;
    samples.reserve(static_cast<size_t>(frames));
    for (int i = 0; i < frames; ++i) {
        // Runs before the clock is read, so emptying the cache or moving the scene is not part of
        // the frame's time.
        prepare(i);
        const double start = cpuMs();
        editor::paintRasterFrame(instance, resources, canvas, editor::gdiplus::kRasterFrameArea);
        samples.push_back(cpuMs() - start);
    }
    std::sort(samples.begin(), samples.end());
    // For an even count this is the upper of the two middle samples: of 100 sorted samples it
    // takes index 50.
    return {samples[samples.size() / 2], cache.counters()};
}

double perFrame(uint64_t count, int frames) { return static_cast<double>(count) / static_cast<double>(frames); }

}  // namespace

void runRasterScenes(int frames, const char* scene, SceneAnimation live) {
    if (std::strcmp(scene, "all") != 0 && std::strcmp(scene, "raster") != 0) return;
    auto image = platform::OffscreenImage::create(1180, 740);
    if (!image) return;
    PluginInstance instance(nullptr, nullptr);
    instance.editorCaches.rasterForced = 1;
    editor::EditorResources resources;
    platform::VectorCanvas& canvas = image->canvas();
    editor::paintRasterFrame(instance, resources, canvas, editor::gdiplus::kRasterFrameArea);  // warm the cache

    const Timing warm = timeRasterFrames(frames, instance, resources, canvas, [](int) {});
    const Timing cold = timeRasterFrames(frames, instance, resources, canvas,
                                         [](int) { TextCache::forThisThread().clear(); });
    const Timing moving = timeRasterFrames(frames, instance, resources, canvas, [&](int i) { live(instance, i); });
    const TextCache::Counters& c = warm.counters;
    // Text drawn directly is not a lookup, so it leaves the rate alone: 90 hits and 10 misses give
    // 90 % whatever the direct count. With no lookups the rate prints as 0 instead of dividing by
    // zero.
    const uint64_t lookups = c.hits + c.misses;
    std::printf("raster frame, 1180 x 740 off-screen (drawn and copied), median processor time of %d frames\n",
                frames);
    std::printf("  full frame, warm text cache:       %7.2f ms\n", warm.medianMs);
    std::printf("  full frame, cold text cache:       %7.2f ms\n", cold.medianMs);
    std::printf("  live frame (analyzer, crosshair):  %7.2f ms\n", moving.medianMs);
    std::printf("  text cache, warm frames: %.1f %% hits (%.1f hits, %.1f misses, %.1f drawn directly per frame)\n",
                lookups > 0 ? 100.0 * static_cast<double>(c.hits) / static_cast<double>(lookups) : 0.0,
                perFrame(c.hits, frames), perFrame(c.misses, frames), perFrame(c.direct, frames));
    const TextCache::Counters& m = moving.counters;
    const uint64_t movingLookups = m.hits + m.misses;
    std::printf("  text cache, live frames: %.1f %% hits (%.1f misses per frame)\n",
                movingLookups > 0 ? 100.0 * static_cast<double>(m.hits) / static_cast<double>(movingLookups) : 0.0,
                perFrame(m.misses, frames));
}
