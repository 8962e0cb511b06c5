// A vector frame painted within an area leaves out the parts that lie wholly outside it; inside
// the area its pixels must be those of the whole frame, with cached layers and without them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

#include "editor/eq_display_reader.h"
#include "editor/frame_model_reader.h"
#include "editor/vector/eq_readouts.h"
#include "editor/vector/footer.h"
#include "editor/vector/vector_frame.h"
#include "plugin/plugin_instance.h"
#include "tests/editor/counting_canvas.h"

namespace {

using platform::Rect;

/// A live editor with the advanced panel open: spectrum, meters, the duck meter and ripples.
void makeLive(PluginInstance& instance) {
    instance.browser.advancedOpen = 1;
    EditorCaches& caches = instance.editorCaches;
    for (int bin = 0; bin < kDisplayBinCount; ++bin) {
        const float level = 0.3f + 0.25f * std::sin(0.07f * static_cast<float>(bin));
        caches.displaySpectrum[static_cast<size_t>(bin)] = level;
        for (auto& row : caches.spectrumHistory) row[static_cast<size_t>(bin)] = 0.8f * level;
    }
    caches.outMeterL = caches.outMeterR = 0.4f;
    caches.tailMeter = 0.2f;
    caches.duckMeter = 0.6f;
    caches.tailLevel = 0.5f;
    caches.transientPulse = 0.4f;
    for (int i = 0; i < 4; ++i) {
        Ripple& ripple = caches.ripples[static_cast<size_t>(i)];
        ripple.maxRadius = 600.0f;
        ripple.radius = 60.0f + 120.0f * static_cast<float>(i);
        ripple.intensity = 0.8f;
        ripple.active = 1;
    }
}

/// The largest channel difference inside the area, and where it is.
struct Difference {
    int worst = 0;
    int x = 0;
    int y = 0;
};

Difference differenceInside(const platform::OffscreenImage& a, const platform::OffscreenImage& b, const Rect& area) {
    Difference d;
    for (int y = static_cast<int>(area.top); y < static_cast<int>(area.bottom); ++y) {
        for (int x = static_cast<int>(area.left); x < static_cast<int>(area.right); ++x) {
            const uint32_t p = a.pixel(x, y);
            const uint32_t q = b.pixel(x, y);
            for (int shift = 0; shift < 32; shift += 8) {
                const int diff = std::abs(static_cast<int>((p >> shift) & 0xFF) - static_cast<int>((q >> shift) & 0xFF));
                if (diff > d.worst) d = Difference{diff, x, y};
            }
        }
    }
    return d;
}

TEST(VectorFrameArea, InsideItsAreaAPartialFrameShowsWhatTheWholeFrameShows) {
    // Without layers Cairo draws the corona's gradient straight in, and its pixels there move by
    // a few levels with the clip's edges; so that case takes only areas whose edges do not cut it,
    // the areas the editor paints.
    struct Area {
        Rect rect;
        bool withoutLayersToo;
    };
    const Area areas[] = {
        {{0, 214, 1180, 670}, true},  // the display
        {editor::vector::kLevelReadoutRect, true},
        {editor::vector::kDuckMeterArea, true},
        {{0, 670, 1180, 740}, true},     // the footer
        {{0, 0, 40, 40}, true},          // a corner with the window border
        {{2, 2, 40, 40}, true},          // inside the straight edges, beside the corner's arc
        {{1100, 600, 1180, 740}, true},  // the display's corner, the footer and the border
        {{300, 150, 700, 420}, false},   // across the knobs, the display and the advanced panel
    };
    for (const bool layers : {true, false}) {
        PluginInstance instance(nullptr, nullptr);
        makeLive(instance);
        const editor::vector::FrameModel model = editor::readFrameModel(instance);
        const editor::vector::EqDisplayModel eqDisplay = editor::readEqDisplayModel(instance);
        editor::vector::FrameOverlays overlays;
        overlays.eqDisplay = &eqDisplay;

        auto whole = platform::OffscreenImage::create(1180, 740);
        auto partial = platform::OffscreenImage::create(1180, 740);
        editor_test::CountingCanvas wholeCanvas(whole->canvas());
        editor_test::CountingCanvas partialCanvas(partial->canvas());
        wholeCanvas.refuseLayers = partialCanvas.refuseLayers = !layers;
        editor::vector::VectorLayers wholeLayers;
        editor::vector::VectorLayers partialLayers;
        editor::vector::LayerStaleness stale;
        editor::vector::paintVectorFrame(wholeCanvas, wholeLayers, model, stale, &overlays);
        for (const Area& entry : areas) {
            if (!layers && !entry.withoutLayersToo) continue;
            const Rect& area = entry.rect;
            partialCanvas.clear(platform::colour255(255, 0, 255));
            editor::vector::LayerStaleness partialStale;
            editor::vector::paintVectorFrame(partialCanvas, partialLayers, model, partialStale, &overlays, area);
            const Difference d = differenceInside(*whole, *partial, area);
            EXPECT_LE(d.worst, 1) << (layers ? "with layers, " : "without layers, ") << "area " << area.left << ", "
                                  << area.top << " - " << area.right << ", " << area.bottom << ": worst at " << d.x
                                  << ", " << d.y;
        }
    }
}

}  // namespace
