// Gradient fills drawn through tiles give the pixels a direct gradient fill gives (to within the
// rounding of translucent pixels).

#include <gtest/gtest.h>

#include <cairo.h>

#include <cmath>
#include <cstdlib>

#include "platform/linux/cairo_pixels.h"
#include "platform/linux/gradient_tiles.h"
#include "platform/raster_context.h"

namespace {

using namespace platform;

// Compares the four 8-bit channels one by one and returns the largest gap, so 0xFF102030 against
// 0xFF122030 gives 2. The casts to int keep a negative difference from wrapping round.
int channelDifference(uint32_t a, uint32_t b) {
    int most = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        most = std::max(most, std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)));
    }
    return most;
}

TEST(GradientTiles, FillsThroughTilesMatchDirectGradientFills) {
    RasterBrush knob = RasterBrush::linear({60, 60}, {130, 130}, 0xFF2D3C50, 0xFF0F141E);
    RasterBrush bars = RasterBrush::linear({0, 190}, {0, 10}, 0x780A1E4B, 0xF000E5FF);
    ASSERT_EQ(bars.setPresetBlend({{0x780A1E4B, 0.0f}, {0xC0FF00FF, 0.4f}, {0xF000E5FF, 1.0f}}), kStatusOk);

    auto bitmap = RasterBitmap::create(200, 200);
    RasterContext& g = bitmap->graphics();
    g.clear(0xFF070A0F);
    g.setSmoothingMode(kSmoothingModeAntiAlias);
    cairo_surface_t* reference = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 200, 200);
    cairo_t* cr = cairo_create(reference);
    // The same background as the clear to 0xFF070A0F above: 7, 10 and 15 of 255.
    cairo_set_source_rgb(cr, 7 / 255.0, 10 / 255.0, 15 / 255.0);
    cairo_paint(cr);

    // The path comes as a callback because it has to be laid after cairo_new_path and before the
    // fill, which consumes it. The context holds its own reference to the pattern, so destroying
    // it here releases only ours.
    auto direct = [&](const RasterBrush& brush, auto path) {
        cairo_pattern_t* pattern = linux_impl::createBrushPattern(brush);
        cairo_new_path(cr);
        path();
        cairo_set_source(cr, pattern);
        cairo_fill(cr);
        cairo_pattern_destroy(pattern);
    };
    // The knob disc twice (the second from the kept tile), then bars side by side with one
    // gradient (the tile grows to the clip), then the disc again under a rotation.
    for (int pass = 0; pass < 2; ++pass) {
        g.fillEllipse(knob, 60, 60, 70, 70);
        // fillEllipse takes a bounding box and cairo_arc a centre: 60 + 70 / 2 = 95, with radius
        // 35.
        direct(knob, [&] { cairo_arc(cr, 95, 95, 35, 0, 2 * M_PI); });
    }
    for (int i = 0; i < 12; ++i) {
        const float x = 8.0f + 15.0f * static_cast<float>(i);
        const float h = 20.0f + 13.0f * static_cast<float>(i);
        // Bars stand on y 190 and grow upwards; the last has x 173, height 163 and its top at y
        // 27, still inside the gradient's span.
        g.fillRectangle(bars, x, 190.0f - h, 9.5f, h);
        direct(bars, [&] { cairo_rectangle(cr, x, 190.0 - h, 9.5, h); });
    }
    g.translateTransform(100.0f, 100.0f);
    g.rotateTransform(30.0f);
    g.fillEllipse(knob, -40, -20, 80, 40);
    cairo_translate(cr, 100, 100);
    cairo_rotate(cr, 30 * M_PI / 180);
    direct(knob, [&] {
        cairo_save(cr);
        cairo_translate(cr, 0, 0);
        // Half of the 80 x 40 box turns the unit circle into the ellipse. cairo_restore undoes the
        // scale but keeps the path, so the source set afterwards is not stretched with it.
        cairo_scale(cr, 40, 20);
        cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
        cairo_restore(cr);
    });
    cairo_destroy(cr);

    int worst = 0;
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 200; ++x) {
            worst = std::max(worst, channelDifference(bitmap->pixel(x, y), linux_impl::surfacePixel(reference, x, y)));
        }
    }
    cairo_surface_destroy(reference);
    EXPECT_LE(worst, 2) << "rounding of translucent pixels at most";
}

}  // namespace
