// The window's canvas on a DIB section: Direct2D paints, what a paint leaves alone stays, and the
// canvas without Direct2D takes only the raster frame's copies. Probes where Wine's Direct2D is
// exact: solid fills, clips, layers, copies.
#include <gtest/gtest.h>

#include "platform/raster_context.h"
#include "platform/windows/d2d_factories.h"
#include "platform/windows/dib_canvas.h"
#include "platform/windows/dib_fallback_canvas.h"
#include "platform/windows/dwrite_text.h"
#include "tests/windows/canvas/dib_section.h"

namespace {

using platform::Colour;
using platform::Rect;
using platform::windows_impl::createDibCanvas;
using platform::windows_impl::PaintCanvas;

// Draws through a canvas bound to a bitmap in memory and reads single pixels back to see what
// arrived. The fixture's tests each get a fresh 64 by 48 bitmap and canvas, while the others build
// their own, often around a missing or deleted DC. Drawing goes between beginPaint and endPaint,
// and the pixels are read once endPaint has reported success. Copies from a raster frame are made
// and read outside such a pair.
constexpr Colour kRed{1, 0, 0, 1};
constexpr Colour kBlue{0, 0, 1, 1};
constexpr Colour kGreen{0, 1, 0, 1};
// Pixels read as alpha, red, green, blue from the highest byte down, so opaque red is FF, FF, 00,
// 00.
constexpr uint32_t kRedPixel = 0xFFFF0000u;
constexpr uint32_t kBluePixel = 0xFF0000FFu;
constexpr uint32_t kGreenPixel = 0xFF00FF00u;

class DibCanvasTest : public ::testing::Test {
protected:
    void SetUp() override {
        canvas = createDibCanvas(dib.dc(), dib.pixels(), 64, 48);
        ASSERT_NE(canvas, nullptr);
        // A canvas that cannot draw is also returned non-null, so ready() has to be asked as well.
        // A fatal failure here keeps the test body from running.
        ASSERT_TRUE(canvas->ready()) << "Direct2D draws nothing here (under Wine it needs a display)";
    }
    // Declared before the canvas, so it is destroyed after it: the canvas never outlives the DC
    // and pixels it was given.
    canvas_test::DibSection dib{64, 48};
    std::unique_ptr<PaintCanvas> canvas;
};

// Each call spoils one argument and leaves the others valid, so a null result is down to that
// argument. A deleted DC is a different case: it still yields a canvas, though not a ready one.
TEST(DibCanvas, RejectsWhatIsNoBackBuffer) {
    canvas_test::DibSection dib(8, 8);
    EXPECT_EQ(createDibCanvas(nullptr, dib.pixels(), 8, 8), nullptr);
    EXPECT_EQ(createDibCanvas(dib.dc(), nullptr, 8, 8), nullptr);
    EXPECT_EQ(createDibCanvas(dib.dc(), dib.pixels(), 0, 8), nullptr);
    EXPECT_EQ(createDibCanvas(dib.dc(), dib.pixels(), 8, 8193), nullptr);
}

TEST_F(DibCanvasTest, APaintReachesThePixelsAndTheNextKeepsWhatItDoesNotDraw) {
    canvas->beginPaint();
    canvas->clear(kBlue);
    ASSERT_TRUE(canvas->endPaint());
    EXPECT_EQ(dib.at(0, 0), kBluePixel);
    EXPECT_EQ(dib.at(63, 47), kBluePixel);

    canvas->beginPaint();
    canvas->save();
    canvas->clipRect(Rect{10, 10, 20, 20});  // a paint of its damage only
    canvas->fillRect(Rect{0, 0, 64, 48}, kRed);
    // Without this restore the green rectangle, which starts at x = 40, would be cut away by the
    // clip that ends at x = 20.
    canvas->restore();
    canvas->fillRect(Rect{40, 30, 50, 40}, kGreen);  // outside the earlier clip
    ASSERT_TRUE(canvas->endPaint());
    EXPECT_EQ(dib.at(15, 15), kRedPixel);
    EXPECT_EQ(dib.at(9, 15), kBluePixel);
    EXPECT_EQ(dib.at(25, 25), kBluePixel);
    EXPECT_EQ(dib.at(45, 35), kGreenPixel);
    // The red fill spans the whole bitmap, so blue here shows that the clip held it back.
    EXPECT_EQ(dib.at(45, 15), kBluePixel);

    canvas->beginPaint();
    ASSERT_TRUE(canvas->endPaint()) << "a paint that draws nothing";
    EXPECT_EQ(dib.at(15, 15), kRedPixel);
}

TEST_F(DibCanvasTest, BeginPaintStartsFromIdentityAndNoClip) {
    canvas->beginPaint();
    // Left without a restore on purpose. Were the shift to survive into the next paint, red would
    // start at x = 30 and miss (2, 2); were the clip to survive, it would miss (60, 40).
    canvas->save();
    canvas->translate(30, 0);
    canvas->clipRect(Rect{0, 0, 4, 4});
    canvas->clear(kBlue);
    ASSERT_TRUE(canvas->endPaint());
    canvas->beginPaint();
    canvas->fillRect(Rect{0, 0, 64, 48}, kRed);
    ASSERT_TRUE(canvas->endPaint());
    EXPECT_EQ(dib.at(2, 2), kRedPixel);
    EXPECT_EQ(dib.at(60, 40), kRedPixel);
}

TEST_F(DibCanvasTest, LayersCompositeWithTheirOpacity) {
    canvas->beginPaint();
    canvas->clear(Colour{0, 0, 0, 1});
    auto layer = canvas->createLayer(16, 16);
    ASSERT_NE(layer, nullptr);
    // White fills only the left half. Drawn at (20, 20) it covers x from 20 up to 28, so (30, 22)
    // falls in the untouched half and the black below shows through.
    layer->canvas().fillRect(Rect{0, 0, 8, 16}, Colour{1, 1, 1, 1});
    auto inner = layer->canvas().createLayer(4, 4);  // a layer of a layer
    ASSERT_NE(inner, nullptr);
    inner->canvas().clear(kGreen);
    // The inner layer sits at (10, 10) in a layer drawn at (20, 20), so its green starts at (30,
    // 30) on the canvas.
    layer->canvas().drawLayer(*inner, {10, 10});
    canvas->drawLayer(*layer, {20, 20});
    canvas->drawLayer(*layer, {40, 20}, 0.5f);
    ASSERT_TRUE(canvas->endPaint());
    EXPECT_EQ(dib.at(22, 22), 0xFFFFFFFFu);
    EXPECT_EQ(dib.at(30, 22), 0xFF000000u) << "the layer's transparent half";
    EXPECT_EQ(dib.at(31, 31), kGreenPixel);
    // Half of 255 is 127.5, and the tolerance of 2 leaves room for rounding.
    EXPECT_NEAR(static_cast<int>(dib.at(42, 22) & 0xFF), 128, 2) << "half over black";
    EXPECT_EQ(dib.at(19, 19), 0xFF000000u);
}

TEST(DibCanvas, APaintThatCannotReachItsDcFails) {
    canvas_test::DibSection dib(8, 8);
    HDC doomed = CreateCompatibleDC(nullptr);
    auto canvas = createDibCanvas(doomed, dib.pixels(), 8, 8);
    ASSERT_TRUE(canvas && canvas->ready());
    // Deleted only after the canvas was found ready, so the failure comes from the paint and not
    // from creation.
    DeleteDC(doomed);
    canvas->beginPaint();
    canvas->clear(kRed);
    EXPECT_TRUE(canvas->failed());
    EXPECT_FALSE(canvas->endPaint());
    canvas->beginPaint();
    // The DC is still gone, so this is asked before anything is drawn; it shows only that the
    // failure flag was reset.
    EXPECT_FALSE(canvas->failed()) << "a new paint starts without the old failure";
}

TEST_F(DibCanvasTest, TextInAFamilyTheMachineHasDrawsInsideItsRectangle) {
    const auto* factories = platform::windows_impl::d2dFactories();
    ASSERT_NE(factories, nullptr);
    platform::windows_impl::DwriteText text(factories->dwrite);
    ASSERT_TRUE(text.ready());
    EXPECT_FALSE(text.familyName(platform::FontFamily::sans).empty());
    EXPECT_FALSE(text.familyName(platform::FontFamily::mono).empty());

    // Measured before beginPaint, so measuring needs no open paint.
    const platform::TextExtent extent = canvas->measureText("NIMBRA 42", platform::textBold);
    EXPECT_GT(extent.width, 30.0f);
    EXPECT_GT(extent.height, 10.0f);
    canvas->beginPaint();
    canvas->clear(Colour{0, 0, 0, 1});
    canvas->drawText("NIMBRA 42", Rect{2, 10, 62, 30}, platform::textBold, Colour{1, 1, 1, 1});
    canvas->drawText("0123", Rect{2, 32, 62, 46}, platform::TextFormat{platform::FontFamily::mono, 400, 11.0f},
                     Colour{1, 1, 1, 1});
    ASSERT_TRUE(canvas->endPaint());
    int lit = 0;
    int litOutside = 0;
    for (int y = 0; y < 48; ++y) {
        for (int x = 0; x < 64; ++x) {
            // The text is white on black, so one channel serves as brightness, and the threshold
            // passes over faint edge pixels.
            const bool on = (dib.at(x, y) & 0xFF) > 64;
            const bool inside = x >= 2 && x < 62 && ((y >= 10 && y < 30) || (y >= 32 && y < 46));
            (inside ? lit : litOutside) += on ? 1 : 0;
        }
    }
    // A minimum of lit pixels is needed too, or text that drew nothing would pass the check for
    // strays.
    EXPECT_GT(lit, 40);
    EXPECT_EQ(litOutside, 0);
}

// The handle is not null but no longer names a DC, so creation succeeds with a canvas that is not
// ready yet still takes raster copies.
TEST(DibFallbackCanvas, IsWhatADcDirect2DCannotBindToGets) {
    canvas_test::DibSection dib(16, 16);
    HDC gone = CreateCompatibleDC(nullptr);
    DeleteDC(gone);
    auto canvas = createDibCanvas(gone, dib.pixels(), 16, 16);
    ASSERT_NE(canvas, nullptr);
    EXPECT_FALSE(canvas->ready());
    auto raster = platform::RasterBitmap::create(16, 16);
    ASSERT_NE(raster, nullptr);
    raster->graphics().clear(0xFF00FF00u);
    canvas->copyFromRaster(*raster, platform::RasterRect{0, 0, 16, 16});
    EXPECT_EQ(dib.at(7, 7), 0xFF00FF00u);
}

TEST(DibFallbackCanvas, DrawsNoVectorsAndTakesTheRasterFramesPixels) {
    canvas_test::DibSection dib(16, 16);
    dib.fill(0xFF102030u);
    auto canvas = platform::windows_impl::createFallbackDibCanvas({dib.pixels(), 16, 16});
    EXPECT_FALSE(canvas->ready());
    canvas->beginPaint();
    canvas->clear(kRed);
    canvas->fillRect(Rect{0, 0, 16, 16}, kRed);
    EXPECT_EQ(canvas->createLayer(4, 4), nullptr);
    // The paint reports success although its drawing calls changed nothing, so callers must use
    // ready() to learn whether vectors are drawn.
    EXPECT_TRUE(canvas->endPaint());
    EXPECT_EQ(dib.at(5, 5), 0xFF102030u);

    auto raster = platform::RasterBitmap::create(16, 16);
    ASSERT_NE(raster, nullptr);
    // Half-transparent red with straight alpha: the red of 255 times 128/255 gives 128, hence
    // 0x80800000 after the copy. The old pixel's green and blue are gone, so the copy replaces and
    // does not blend.
    raster->graphics().clear(0x80FF0000u);
    // The last two numbers are a width and height, unlike Rect's right and bottom edges. The copy
    // covers 4 to 11 in both directions, so (11, 11) changes and (12, 12) does not.
    canvas->copyFromRaster(*raster, platform::RasterRect{4, 4, 8, 8});
    EXPECT_EQ(dib.at(4, 4), 0x80800000u) << "premultiplied in the back buffer";
    EXPECT_EQ(dib.at(11, 11), 0x80800000u);
    EXPECT_EQ(dib.at(3, 4), 0xFF102030u);
    EXPECT_EQ(dib.at(12, 12), 0xFF102030u);
}

}  // namespace
