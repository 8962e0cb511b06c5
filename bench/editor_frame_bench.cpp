// editor_frame_bench [frames]: time of one editor frame drawn off-screen at 1180 × 740, as the
// median over the frames, once with both cached layers stale (what a parameter change plus a
// theme change costs) and once with the layers cached (a steady animation frame).

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "editor/editor_view.h"
#include "platform/vector_canvas.h"
#include "plugin/plugin_instance.h"

namespace {

double medianMs(std::vector<double> samples) {
    std::sort(samples.begin(), samples.end());
    return samples.empty() ? 0.0 : samples[samples.size() / 2];
}

template <class Prepare>
double timeFrames(int frames, PluginInstance& instance, editor::EditorResources& resources,
                  platform::VectorCanvas& canvas, Prepare prepare) {
    std::vector<double> samples;
    samples.reserve(static_cast<size_t>(frames));
    for (int i = 0; i < frames; ++i) {
        prepare(i);
        const auto start = std::chrono::steady_clock::now();
        editor::paintFrame(instance, resources, canvas);
        const auto end = std::chrono::steady_clock::now();
        samples.push_back(std::chrono::duration<double, std::milli>(end - start).count());
    }
    return medianMs(std::move(samples));
}

}  // namespace

int main(int argc, char** argv) {
    const int frames = argc > 1 ? std::clamp(std::atoi(argv[1]), 1, 100000) : 200;
    auto image = platform::OffscreenImage::create(1180, 740);
    if (!image) {
        std::fprintf(stderr, "editor_frame_bench: cannot make the off-screen image\n");
        return 1;
    }
    PluginInstance instance(nullptr, nullptr);
    editor::EditorResources resources;
    platform::VectorCanvas& canvas = image->canvas();
    editor::paintFrame(instance, resources, canvas);  // warm the text layouts

    const double full = timeFrames(frames, instance, resources, canvas, [&](int) {
        instance.needsRepaint.store(1);
        instance.editorCaches.displayLayerDirty = 1;
    });
    const double steady = timeFrames(frames, instance, resources, canvas, [](int) {});
    instance.browser.advancedOpen = 1;
    const double steadyAdvanced = timeFrames(frames, instance, resources, canvas, [](int) {});

    std::printf("editor frame, 1180 x 740 off-screen, median of %d frames\n", frames);
    std::printf("  full frame (both layers redrawn):  %7.2f ms\n", full);
    std::printf("  steady frame (layers cached):      %7.2f ms\n", steady);
    std::printf("  steady frame, advanced panel open: %7.2f ms\n", steadyAdvanced);
    return 0;
}
