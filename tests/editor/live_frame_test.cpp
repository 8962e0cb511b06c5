// Frames of the editor while audio plays (a spectrum with its trails, meters, ripples, the corona
// and the crosshair, in each theme, with and without the advanced panel) compared with reference
// pictures in tests/editor/data/live_*.png. Each scene is painted twice: by a fresh editor, and by
// one editor that painted the scenes before it and moving frames in between into the same image,
// painting again only what changed, as a window does while audio plays; both must match the
// picture.
//
// Tolerance: every channel of every pixel within kTolerance levels of the reference. Cached layers
// hold translucent drawing as premultiplied 8-bit colour and so round once more than drawing
// straight into the frame (1 to 3 levels); the analyzer's trails and glow and the ripples are
// rasterised from each pixel's distance to the line, whose edge pixels differ from an exact area
// share by up to 0.06 of the stroke's opacity (at most 0.32: under 6 levels); the bright live
// line takes exact shares beside each segment, but where two segments meet at a sharp peak the
// nearer one stands for both, a few pixels up to 12 levels off. Anything stale, missing or
// misplaced differs by far more.
//
// NIMBRA_WRITE_REFERENCE_FRAMES=1 writes the pictures from the current code instead of comparing.
#include <gtest/gtest.h>

#include <cairo.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "editor/editor_view.h"
#include "plugin/parameter_table.h"
#include "plugin/plugin_instance.h"

namespace {

constexpr int kTolerance = 12;

/// One live state of the editor.
struct LiveScene {
    const char* name;
    int theme;
    bool advanced;
    bool freeze;
    bool spectrum;    ///< the analyzer layer on
    int time;         ///< drives the spectrum, its history and the meters
    int rippleCount;  ///< active ripples, at staggered stages of their travel
    float tailLevel;
    float transientPulse;
    int crosshairX;  ///< 0: no crosshair
    int crosshairY;
};

constexpr std::array<LiveScene, 7> kScenes{{
    {"eclipse", 0, false, false, true, 11, 6, 0.62f, 0.55f, 430, 360},
    {"eclipse_quiet", 0, false, false, true, 40, 1, 0.05f, 0.0f, 0, 0},
    {"eclipse_freeze_advanced", 0, true, true, true, 23, 4, 0.7f, 0.3f, 0, 0},
    {"abyssal", 1, false, false, true, 5, 7, 0.5f, 0.8f, 880, 300},
    {"abyssal_advanced", 1, true, false, true, 17, 3, 0.35f, 0.1f, 0, 0},
    {"astral", 2, false, false, true, 31, 5, 0.8f, 0.4f, 200, 620},
    {"astral_analyzer_off", 2, false, true, false, 8, 2, 0.45f, 0.2f, 700, 450},
}};

// A spectrum that drifts with time: a broad hump, a few partials and a floor.
float spectrumLevel(int bin, int time) {
    const float x = static_cast<float>(bin) / 255.0f;
    const float t = static_cast<float>(time) * 0.07f;
    const float centre = 0.3f + 0.1f * std::sin(t);
    const float hump = 0.55f * std::exp(-8.0f * (x - centre) * (x - centre));
    const float partials = 0.12f * (0.5f + 0.5f * std::sin(40.0f * x + 3.0f * t));
    return std::clamp(hump + partials * (1.0f - x) + 0.05f, 0.0f, 1.0f);
}

/// Sets what the frame tick would have left for the scene: spectrum and history, meters, ripples.
void applyScene(PluginInstance& instance, const LiveScene& scene) {
    EditorBrowserState& browser = instance.browser;
    if (browser.theme != scene.theme) instance.editorCaches.displayLayerDirty = 1;
    browser.theme = scene.theme;
    browser.advancedOpen = scene.advanced ? 1 : 0;
    browser.showSpectrum = scene.spectrum ? 1 : 0;
    setParameterNormalized(instance.engine, kParamFreeze, scene.freeze ? 1.0f : 0.0f);
    instance.requestRepaint();

    EditorCaches& caches = instance.editorCaches;
    for (int row = 0; row < kSpectrumHistoryRows; ++row) {
        for (int bin = 0; bin < kDisplayBinCount; ++bin) {
            // Row `row` was written `age` ticks before the newest one.
            const int age = (scene.time - row + 10 * kSpectrumHistoryRows) % kSpectrumHistoryRows;
            caches.spectrumHistory[static_cast<size_t>(row)][static_cast<size_t>(bin)] =
                spectrumLevel(bin, scene.time - age) * (1.0f - 0.03f * static_cast<float>(age));
        }
    }
    caches.displaySpectrum = caches.spectrumHistory[static_cast<size_t>(scene.time % kSpectrumHistoryRows)];
    caches.spectrumHistoryIndex = (scene.time + 1) % kSpectrumHistoryRows;

    const float wobble = 0.5f + 0.5f * std::sin(static_cast<float>(scene.time) * 0.21f);
    caches.outMeterL = 0.2f + 0.3f * wobble;
    caches.outMeterR = 0.18f + 0.25f * wobble;
    caches.tailMeter = 0.1f + 0.2f * wobble;
    caches.duckMeter = 0.4f * wobble;
    caches.tailLevel = scene.tailLevel;
    caches.transientPulse = scene.transientPulse;
    for (int i = 0; i < kRippleCount; ++i) {
        Ripple& ripple = caches.ripples[static_cast<size_t>(i)];
        ripple.maxRadius = 300.0f + 40.0f * static_cast<float>(i);
        ripple.radius = 30.0f + std::fmod(static_cast<float>(scene.time) * 9.0f + 70.0f * static_cast<float>(i),
                                          ripple.maxRadius - 30.0f);
        ripple.intensity = 0.5f + 0.04f * static_cast<float>(i);
        ripple.tint = 0.1f * static_cast<float>(i);
        ripple.active = i < scene.rippleCount ? 1 : 0;
    }

    EditorInteractionState& in = instance.interaction;
    in.crosshairActive = scene.crosshairX > 0 ? 1 : 0;
    in.crosshairX = scene.crosshairX;
    in.crosshairY = scene.crosshairY;
}

/// An editor painting off-screen.
struct OffscreenEditor {
    PluginInstance instance{nullptr, nullptr};
    editor::EditorResources resources;
    std::unique_ptr<platform::OffscreenImage> image = platform::OffscreenImage::create(kEditorWidth, kEditorHeight);

    /// Paints the frame; `keeps` paints only what changed since the last frame, as into a window.
    void paint(bool keeps = false) {
        editor::paintFrame(instance, resources, image->canvas(),
                           keeps ? editor::CanvasContent::lastFrame : editor::CanvasContent::unknown);
    }
};

std::filesystem::path referencePath(const LiveScene& scene) {
    return std::filesystem::path(__FILE__).parent_path() / "data" / (std::string("live_") + scene.name + ".png");
}

/// The frame as opaque 0xRRGGBB pixels (the frame is opaque everywhere).
std::vector<uint32_t> rgbPixels(const platform::OffscreenImage& image) {
    std::vector<uint32_t> pixels = image.pixels();
    for (uint32_t& p : pixels) p &= 0xFFFFFF;
    return pixels;
}

bool writeReference(const std::vector<uint32_t>& pixels, const std::filesystem::path& path) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kEditorWidth, kEditorHeight);
    unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < kEditorHeight; ++y) {
        std::copy_n(pixels.begin() + static_cast<ptrdiff_t>(y) * kEditorWidth, kEditorWidth,
                    reinterpret_cast<uint32_t*>(data + static_cast<ptrdiff_t>(y) * stride));
    }
    cairo_surface_mark_dirty(surface);
    const bool ok = cairo_surface_write_to_png(surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    return ok;
}

/// The reference picture as 0xRRGGBB pixels; empty when it cannot be read at the editor's size.
std::vector<uint32_t> readReference(const std::filesystem::path& path) {
    cairo_surface_t* surface = cairo_image_surface_create_from_png(path.c_str());
    std::vector<uint32_t> pixels;
    if (cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS &&
        cairo_image_surface_get_width(surface) == kEditorWidth &&
        cairo_image_surface_get_height(surface) == kEditorHeight) {
        const unsigned char* data = cairo_image_surface_get_data(surface);
        const int stride = cairo_image_surface_get_stride(surface);
        pixels.reserve(static_cast<size_t>(kEditorWidth) * kEditorHeight);
        for (int y = 0; y < kEditorHeight; ++y) {
            const auto* row = reinterpret_cast<const uint32_t*>(data + static_cast<ptrdiff_t>(y) * stride);
            for (int x = 0; x < kEditorWidth; ++x) pixels.push_back(row[x] & 0xFFFFFF);
        }
    }
    cairo_surface_destroy(surface);
    return pixels;
}

int channelDifference(uint32_t a, uint32_t b) {
    int largest = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        largest =
            std::max(largest, std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)));
    }
    return largest;
}

/// Compares a frame with its reference; on failure says how much differs and where the worst is.
::testing::AssertionResult matchesReference(const std::vector<uint32_t>& frame,
                                            const std::vector<uint32_t>& reference) {
    if (reference.size() != frame.size()) return ::testing::AssertionFailure() << "no readable reference picture";
    int worst = 0;
    size_t worstAt = 0;
    size_t over = 0;
    for (size_t i = 0; i < frame.size(); ++i) {
        const int d = channelDifference(frame[i], reference[i]);
        if (d > kTolerance) ++over;
        if (d > worst) {
            worst = d;
            worstAt = i;
        }
    }
    if (over == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << over << " pixels differ by more than " << kTolerance << " levels; worst "
                                         << worst << " at (" << worstAt % kEditorWidth << ", " << worstAt / kEditorWidth
                                         << ")";
}

bool writingReferences() {
    const char* value = std::getenv("NIMBRA_WRITE_REFERENCE_FRAMES");
    return value != nullptr && std::string(value) == "1";
}

TEST(LiveFrame, AFreshEditorPaintsEachSceneAsItsReferencePicture) {
    for (const LiveScene& scene : kScenes) {
        OffscreenEditor editor;
        applyScene(editor.instance, scene);
        editor.paint();
        const std::vector<uint32_t> frame = rgbPixels(*editor.image);
        if (writingReferences()) {
            ASSERT_TRUE(writeReference(frame, referencePath(scene))) << referencePath(scene);
            continue;
        }
        EXPECT_TRUE(matchesReference(frame, readReference(referencePath(scene)))) << scene.name;
    }
}

TEST(LiveFrame, AnEditorThatKeepsPaintingShowsEachSceneAsItsReferencePicture) {
    if (writingReferences()) GTEST_SKIP() << "writing the reference pictures";
    OffscreenEditor editor;
    for (const LiveScene& scene : kScenes) {
        // A few moving frames first, as between two moments of playing audio.
        for (int step = 1; step <= 3; ++step) {
            LiveScene between = scene;
            between.time += 5 * step;
            between.rippleCount = (scene.rippleCount + 3 * step) % (kRippleCount + 1);
            between.tailLevel = 0.3f * static_cast<float>(step);
            between.crosshairX = step == 2 ? 0 : 150 + 250 * step;
            between.crosshairY = 260 + 90 * step;
            applyScene(editor.instance, between);
            editor.paint(true);
        }
        applyScene(editor.instance, scene);
        editor.paint(true);
        EXPECT_TRUE(matchesReference(rgbPixels(*editor.image), readReference(referencePath(scene)))) << scene.name;
    }
}

}  // namespace
