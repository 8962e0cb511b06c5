// The raster drawing context on a bitmap, probed pixel by pixel.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/raster_context.h"

namespace {

using namespace platform;

constexpr Argb kRed = 0xFFFF0000;
constexpr Argb kBlue = 0xFF0000FF;
constexpr Argb kBlack = 0xFF000000;

struct Bitmap {
    // The bitmap starts out opaque black, so any other colour found later was put there by the
    // test.
    explicit Bitmap(int width = 100, int height = 100) : bitmap(RasterBitmap::create(width, height)) {
        g().clear(kBlack);
    }
    RasterContext& g() { return bitmap->graphics(); }
    uint32_t at(int x, int y) const { return bitmap->pixel(x, y); }
    std::unique_ptr<RasterBitmap> bitmap;
};

TEST(RasterContext, ShapesWithoutSmoothingFillWholePixelsInTheirColourOnly) {
    Bitmap b;
    b.g().setSmoothingMode(kSmoothingModeNone);
    const RasterBrush red = RasterBrush::solid(kRed);
    // The rectangle covers columns 10 to 29 and rows 10 to 19, so (29, 19) is its last pixel and
    // (30, 19) the first one beyond it.
    b.g().fillRectangle(red, 10, 10, 20, 10);
    b.g().fillEllipse(red, 50, 50, 30, 30);
    // A quarter pixel off the row's centre line, so that a rasteriser rounding pen positions to
    // whole pixels (Wine's GDI+) puts it on the same row.
    b.g().drawLine(RasterPen{kBlue, 1.0f}, 0.0f, 90.25f, 99.0f, 90.25f);
    EXPECT_EQ(b.at(10, 10), kRed);
    EXPECT_EQ(b.at(29, 19), kRed);
    EXPECT_EQ(b.at(30, 19), kBlack);
    EXPECT_EQ(b.at(65, 65), kRed);
    // The ellipse is a circle of radius 15 around (65, 65). This pixel lies in the corner of its
    // bounding box, about 19 from the centre.
    EXPECT_EQ(b.at(51, 51), kBlack) << "outside the inscribed ellipse";
    EXPECT_EQ(b.at(40, 90), kBlue);
    // Smoothed edges would leave blends of a shape's colour and black, so finding just the three
    // pure colours proves that no pixel was partly covered.
    for (uint32_t pixel : b.bitmap->pixels()) {
        ASSERT_TRUE(pixel == kRed || pixel == kBlack || pixel == kBlue) << std::hex << pixel;
    }
}

TEST(RasterContext, ArcsRunClockwiseFromThePositiveXAxis) {
    Bitmap b;
    const RasterPen pen{kRed, 3.0f};
    b.g().drawArc(pen, {20, 20, 60, 60}, 0.0f, 90.0f);  // from the right-most point down to the bottom
    // The circle has radius 30 around (50, 50), and 30 times the cosine of 45° is about 21, so
    // these probes sit on the diagonals of the stroke.
    EXPECT_EQ(b.at(50 + 21, 50 + 21), kRed) << "lower right";
    EXPECT_EQ(b.at(50 - 21, 50 + 21), kBlack) << "lower left";
    EXPECT_EQ(b.at(50 + 21, 50 - 21), kBlack) << "upper right";
    Bitmap knob;  // a knob's value arc: from 135° (lower left) sweeping 270°, over the top
    knob.g().drawArc(pen, {20, 20, 60, 60}, 135.0f, 270.0f);
    EXPECT_EQ(knob.at(50, 20), kRed);
    // The arc ends at 135 + 270 = 405, which is 45°, leaving open the quarter from 45° to 135°
    // with the bottom at 90° in its middle.
    EXPECT_EQ(knob.at(50, 79), kBlack) << "the gap at the bottom";
    Bitmap back;  // a negative sweep runs counter-clockwise
    back.g().drawArc(pen, {20, 20, 60, 60}, 0.0f, -90.0f);
    EXPECT_EQ(back.at(50 + 21, 50 - 21), kRed);
    EXPECT_EQ(back.at(50 + 21, 50 + 21), kBlack);
}

TEST(RasterContext, ClipRegionsLimitDrawingAndVisibilityTests) {
    Bitmap b;
    const RasterRect region[] = {{0, 0, 10, 10}, {50, 50, 10, 10}};
    b.g().setClipRegion(region);
    b.g().fillRectangle(RasterBrush::solid(kRed), 0, 0, 100, 100);
    EXPECT_EQ(b.at(5, 5), kRed);
    EXPECT_EQ(b.at(55, 55), kRed);
    EXPECT_EQ(b.at(30, 30), kBlack);
    // Partial overlap is enough: this rectangle reaches from 8 to 13 and shares just a corner with
    // the first clip rectangle.
    EXPECT_TRUE(b.g().isVisibleRect({8, 8, 5, 5}));
    EXPECT_FALSE(b.g().isVisibleRect({20, 20, 20, 20}));
    b.g().translateTransform(40.0f, 40.0f);
    // The translation moves the rectangle to (52, 52), inside the second clip rectangle;
    // untranslated, it would miss both.
    EXPECT_TRUE(b.g().isVisibleRect({12, 12, 2, 2})) << "tested in world coordinates";
    b.g().resetClip();
    EXPECT_TRUE(b.g().isVisibleRect({-10, -10, 5, 5})) << "(30, 30) in the image";
    EXPECT_FALSE(b.g().isVisibleRect({70, 70, 5, 5})) << "outside the image";
    const RasterRect none[1] = {};
    // An empty region hides everything and is not the same as having no clip. With the translation
    // still active the tested pixel is (40, 40), inside the image, so only the clip can make it
    // invisible. The array has one element because C++ has no zero-length arrays.
    b.g().setClipRegion(std::span<const RasterRect>(none, 0));
    EXPECT_FALSE(b.g().isVisibleRect({0, 0, 1, 1}));
}

TEST(RasterContext, WorldTransformsMoveAndRotateDrawing) {
    Bitmap b;
    b.g().translateTransform(50.0f, 50.0f);
    // The rotation applies to the shape before the earlier translation, so a point (x, y) lands on
    // (50 - y, 50 + x). The rectangle below therefore covers columns 48 to 52 and rows 60 to 80;
    // without the rotation it would cover (70, 50) instead.
    b.g().rotateTransform(90.0f);  // +x now points down
    b.g().fillRectangle(RasterBrush::solid(kRed), 10, -2, 20, 4);
    EXPECT_EQ(b.at(50, 70), kRed);
    EXPECT_EQ(b.at(70, 50), kBlack);
    const RasterMatrix m = b.g().worldTransform();
    EXPECT_NEAR(m.m12, 1.0f, 1e-6f);
    EXPECT_FALSE(m.isTranslation(0.0005f));
    b.g().resetWorldTransform();
    EXPECT_TRUE(b.g().worldTransform().isTranslation(0.0f));
}

TEST(RasterContext, LinearGradientsFollowTheirPresetBlend) {
    Bitmap b(100, 10);
    RasterBrush brush = RasterBrush::linear({0, 0}, {100, 0}, kRed, kBlue);
    EXPECT_EQ(brush.setPresetBlend({{kRed, 0.0f}, {0xFF00FF00, 0.5f}, {kBlue, 1.0f}}), kStatusOk);
    // This blend is refused because its first position is 0.2, while the positions have to start
    // at 0.
    EXPECT_EQ(brush.setPresetBlend({{kRed, 0.2f}, {kBlue, 1.0f}}), kStatusInvalidParameter);
    EXPECT_EQ(brush.blendCount, 3) << "a rejected blend changes nothing";
    b.g().fillRectangle(brush, 0, 0, 100, 10);
    // The bounds stop short of 255 because a pixel's centre lies slightly off the exact position
    // of a stop.
    EXPECT_GT((b.at(0, 5) >> 16) & 0xFF, 240u);
    EXPECT_GT((b.at(50, 5) >> 8) & 0xFF, 240u) << "green in the middle";
    EXPECT_GT(b.at(99, 5) & 0xFF, 240u);
}

TEST(RasterContext, FailedCallsAreRecordedAndDrawingGoesOn) {
    Bitmap b;
    EXPECT_EQ(b.g().lastStatus(), kStatusOk);
    const RasterPointF two[] = {{0, 0}, {1, 1}};
    EXPECT_EQ(b.g().fillPolygon(RasterBrush::solid(kRed), two), kStatusInvalidParameter);
    EXPECT_EQ(b.g().fillRectangle(RasterBrush::solid(kRed), NAN, 0, 10, 10), kStatusInvalidParameter);
    // Start and end coincide, so the gradient has no direction. Creating the brush is allowed; the
    // fill that uses it reports the error.
    RasterBrush flat = RasterBrush::linear({5, 5}, {5, 5}, kRed, kBlue);
    EXPECT_EQ(b.g().fillRectangle(flat, 0, 0, 10, 10), kStatusInvalidParameter);
    EXPECT_EQ(b.g().setTextContrast(13), kStatusInvalidParameter);
    EXPECT_EQ(b.g().lastStatus(), kStatusInvalidParameter);
    b.g().fillRectangle(RasterBrush::solid(kRed), 0, 0, 10, 10);
    EXPECT_EQ(b.at(5, 5), kRed);
    // A later successful call does not reset the status, so one check after a series of calls can
    // still tell that one of them failed.
    EXPECT_EQ(b.g().lastStatus(), kStatusInvalidParameter) << "kept until cleared";
}

TEST(RasterContext, FontsFallBackToTheSansSerifFamilyAndRejectBadRequests) {
    FontHandle named = makeFont("DejaVu Sans", 9.0f, kFontStyleBold, kUnitPoint);
    ASSERT_TRUE(named);
    EXPECT_EQ(named.font->family(), "DejaVu Sans");
    // 9 points times 96 / 72 gives 12 pixels.
    EXPECT_FLOAT_EQ(named.font->sizePx(), 12.0f) << "points at 96 per inch";
    FontHandle missing = makeFont("No Such Family Here", 12.0f, kFontStyleRegular, kUnitPixel);
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing.font->family(), genericSansSerifFamily());
    EXPECT_FALSE(fontFamilyExists("No Such Family Here"));
    // Each tuple holds size, style and unit, with one of them unacceptable: a size of zero, NaN or
    // a million, style 2, or unit 1.
    for (auto [size, style, unit] : {std::tuple{0.0f, 0, 2}, {NAN, 0, 2}, {10.0f, 2, 2}, {10.0f, 0, 1}, {1e6f, 0, 3}}) {
        FontHandle bad = makeFont("DejaVu Sans", size, style, unit);
        EXPECT_FALSE(bad);
        EXPECT_EQ(bad.status, kStatusInvalidParameter);
    }
}

// The columns and rows that hold text pixels.
RasterRect inkBox(const Bitmap& b) {
    // The start values lie beyond any pixel of these bitmaps, so the first ink pixel replaces all
    // four. If there is none, right stays -1 and the result is an empty rectangle.
    int left = 1 << 20, top = 1 << 20, right = -1, bottom = -1;
    const int w = b.bitmap->width();
    const std::vector<uint32_t> pixels = b.bitmap->pixels();
    for (size_t i = 0; i < pixels.size(); ++i) {
        // Alpha is masked off because the black background is opaque; any colour above black
        // counts, faint smoothed edges included.
        if ((pixels[i] & 0xFFFFFF) == 0) continue;
        const int x = static_cast<int>(i) % w, y = static_cast<int>(i) / w;
        left = std::min(left, x), right = std::max(right, x), top = std::min(top, y), bottom = std::max(bottom, y);
    }
    // The edges are inclusive, hence the added 1: ink from column 20 to 43 is 24 wide.
    return right < 0 ? RasterRect{} : RasterRect{left, top, right - left + 1, bottom - top + 1};
}

TEST(RasterContext, StringsDrawAtAPointOrAlignedAndClippedInTheirRectangle) {
    FontHandle font = makeFont("Segoe UI", 12.0f, kFontStyleRegular, kUnitPixel);
    ASSERT_TRUE(font);
    const RasterBrush white = RasterBrush::solid(0xFFFFFFFF);
    Bitmap point(200, 60);
    point.g().setTextRenderingHint(kTextHintAntiAlias);
    // With no format and a rectangle of zero size, the text starts at the point and is not clipped
    // away.
    point.g().drawString("Hall", *font.font, {20, 10, 0, 0}, nullptr, white);
    const RasterRect atPoint = inkBox(point);
    EXPECT_GE(atPoint.x, 20);
    EXPECT_LE(atPoint.x, 24);
    EXPECT_GE(atPoint.y, 10);

    RasterRectF measured;
    point.g().measureString("Hall", *font.font, {20, 10, 0, 0}, nullptr, measured);
    EXPECT_GT(measured.width, 15.0f);
    EXPECT_GT(measured.height, 12.0f);

    Bitmap centred(200, 60);
    const RasterStringFormat centre{kStringAlignmentCenter, kStringAlignmentCenter, 0};
    centred.g().drawString("Hall", *font.font, {0, 0, 200, 60}, &centre, white);
    const RasterRect box = inkBox(centred);
    // The ink is seldom exactly centred, since letters do not fill their line box evenly, so a few
    // pixels of deviation are allowed.
    EXPECT_NEAR(box.x + box.width / 2.0, 100.0, 3.0);
    EXPECT_NEAR(box.y + box.height / 2.0, 30.0, 4.0);

    Bitmap clipped(200, 60);
    clipped.g().drawString("A long label that runs on", *font.font, {10, 10, 40, 20},
                           &centre, white);
    const RasterRect inside = inkBox(clipped);
    EXPECT_GE(inside.x, 10);
    // The rectangle spans columns 10 to 49, so ink may end at 50 at most although the label is far
    // longer.
    EXPECT_LE(inside.x + inside.width, 50);
}

TEST(RasterContext, CachedBitmapsBlitOneToOneAtTheTranslation) {
    Bitmap b;
    auto tile = RasterBitmap::create(4, 4);
    tile->graphics().clear(kRed);
    auto cached = b.g().createCachedBitmap(*tile);
    ASSERT_TRUE(cached);
    b.g().translateTransform(10.0f, 20.0f);
    EXPECT_EQ(b.g().drawCachedBitmap(*cached, 5, 5), kStatusOk);
    // The translation adds to the position: 10 + 5 and 20 + 5 put the 4 by 4 tile on columns 15 to
    // 18 and rows 25 to 28, so (19, 29) is just outside.
    EXPECT_EQ(b.at(15, 25), kRed);
    EXPECT_EQ(b.at(18, 28), kRed);
    EXPECT_EQ(b.at(19, 29), kBlack);
    b.g().rotateTransform(30.0f);
    // A cached bitmap is copied without resampling, so it cannot follow a rotation and the call is
    // refused.
    EXPECT_EQ(b.g().drawCachedBitmap(*cached, 40, 40), kStatusWrongState);
    b.g().resetWorldTransform();
    EXPECT_EQ(b.g().drawImage(*tile, {60, 60, 8, 8}), kStatusOk);
    // The tile's 4 pixels are stretched over 8, from 60 to 67; unscaled it would end at 63.
    EXPECT_EQ(b.at(67, 67), kRed) << "scaled to the rectangle";
}

}  // namespace
