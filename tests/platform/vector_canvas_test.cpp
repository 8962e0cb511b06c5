// The Cairo canvas drawn off-screen and probed pixel by pixel.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <string>
#include <unistd.h>
#include <vector>

#include "platform/vector_canvas.h"

namespace {

using platform::Colour;
using platform::OffscreenImage;
using platform::Paint;
using platform::Path;
using platform::Point;
using platform::Rect;
using platform::StrokeStyle;
using platform::TextAlign;
using platform::VectorCanvas;

// Channels run from 0 to 1 in the order red, green, blue, alpha. Drawn opaque, kRed reads back as
// 0xFFFF0000 and kBlue as 0xFF0000FF, the values the probes below compare with.
constexpr Colour kRed{1, 0, 0, 1};
constexpr Colour kBlue{0, 0, 1, 1};
constexpr Colour kWhite{1, 1, 1, 1};
constexpr Colour kBlack{0, 0, 0, 1};

// A pixel is laid out as 0xAARRGGBB. Alpha needs no mask because the unsigned shift leaves just
// the top eight bits.
int alphaOf(uint32_t argb) { return static_cast<int>(argb >> 24); }
int redOf(uint32_t argb) { return static_cast<int>((argb >> 16) & 0xFF); }
int greenOf(uint32_t argb) { return static_cast<int>((argb >> 8) & 0xFF); }
int blueOf(uint32_t argb) { return static_cast<int>(argb & 0xFF); }

// Callers dereference the result at once, so the size must be one that create() accepts; the
// expectation records a failure but does not end the test.
std::unique_ptr<OffscreenImage> makeImage(int width, int height) {
    auto image = OffscreenImage::create(width, height);
    EXPECT_NE(image, nullptr);
    return image;
}

/// Columns and rows that hold any pixel brighter than the black background.
struct InkBox {
    // The starting values are the wrong way round on purpose: the first ink pixel lowers left and
    // top and raises right and bottom, and until then right < left marks the box as empty.
    int left = 1 << 30;
    int right = -1;
    int top = 1 << 30;
    int bottom = -1;
    bool empty() const { return right < left; }
    // right and bottom are the last inked pixels, so the 1 turns them into edges: columns 10 to 19
    // give (10 + 19 + 1) / 2 = 15, the middle of the span from 10 to 20.
    float centreX() const { return (left + right + 1) * 0.5f; }
    float centreY() const { return (top + bottom + 1) * 0.5f; }
};

// Scans the area with its right and bottom edges excluded. The area must lie over a dark
// background, because any pixel with enough red counts as ink, a red fill as much as white text.
InkBox inkOf(const OffscreenImage& image, const Rect& area) {
    InkBox box;
    for (int y = static_cast<int>(area.top); y < static_cast<int>(area.bottom); ++y) {
        for (int x = static_cast<int>(area.left); x < static_cast<int>(area.right); ++x) {
            // The threshold leaves out the faintest antialiased edge pixels, which would otherwise
            // widen the box.
            if (redOf(image.pixel(x, y)) > 60) {
                box.left = std::min(box.left, x);
                box.right = std::max(box.right, x);
                box.top = std::min(box.top, y);
                box.bottom = std::max(box.bottom, y);
            }
        }
    }
    return box;
}

TEST(VectorCanvasTest, OffscreenImageRejectsSizesOutOfRange) {
    EXPECT_EQ(OffscreenImage::create(0, 10), nullptr);
    EXPECT_EQ(OffscreenImage::create(10, -1), nullptr);
    EXPECT_EQ(OffscreenImage::create(8193, 10), nullptr);
    auto image = OffscreenImage::create(3, 2);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->pixel(0, 0), 0u) << "a new image is transparent";
    EXPECT_EQ(image->pixel(5, 5), 0u) << "outside the image";
    // 3 by 2 pixels give exactly 6 values, so pixels() carries no row padding.
    EXPECT_EQ(image->pixels().size(), 6u);
}

// Edges on whole coordinates fill whole pixels with right and bottom excluded: {10, 10, 30, 30}
// covers 10 to 29. The corner pixel (50, 10) has its centre 13.4 from the corner circle's centre
// at (60, 20), more than the radius of 10, so it stays empty. For the ellipse, (176, 62) gives
// (26.5/30)² + (12.5/15)² = 1.47, which is above 1 and so outside.
TEST(VectorCanvasTest, ShapesFillTheirPixelsAndNoOthers) {
    auto image = makeImage(200, 100);
    VectorCanvas& canvas = image->canvas();
    canvas.fillRect({10, 10, 30, 30}, kRed);
    canvas.fillRoundedRect({50, 10, 90, 50}, 10, kBlue);
    canvas.fillEllipse({150, 50}, 30, 15, kWhite);

    struct Probe {
        int x, y;
        uint32_t argb;
        const char* what;
    };
    const Probe probes[] = {
        {10, 10, 0xFFFF0000, "rectangle's first pixel"},
        {29, 29, 0xFFFF0000, "rectangle's last pixel"},
        {30, 30, 0x00000000, "just past the rectangle"},
        {70, 30, 0xFF0000FF, "rounded rectangle's middle"},
        {50, 30, 0xFF0000FF, "rounded rectangle's straight left edge"},
        {50, 10, 0x00000000, "rounded rectangle's cut corner"},
        {89, 49, 0x00000000, "rounded rectangle's opposite cut corner"},
        {150, 50, 0xFFFFFFFF, "ellipse centre"},
        {176, 50, 0xFFFFFFFF, "inside the long radius"},
        {150, 68, 0x00000000, "outside the short radius"},
        {176, 62, 0x00000000, "outside the ellipse's curve"},
    };
    // The comparison is exact, so a new probe must keep clear of antialiased edges, where coverage
    // is partial.
    for (const Probe& probe : probes) {
        EXPECT_EQ(image->pixel(probe.x, probe.y), probe.argb) << probe.what;
    }
}

TEST(VectorCanvasTest, TranslucentColoursBlendOver) {
    auto image = makeImage(20, 20);
    VectorCanvas& canvas = image->canvas();
    canvas.clear(kBlack);
    canvas.fillRect({0, 0, 20, 20}, Colour{1, 1, 1, 0.5f});
    const uint32_t pixel = image->pixel(5, 5);
    EXPECT_EQ(alphaOf(pixel), 255);
    // Half of white over black is 127.5, hence the tolerance of 1 for either rounding.
    EXPECT_NEAR(redOf(pixel), 128, 1);

    // Clearing with a transparent colour has to replace the opaque pixels, not blend over them;
    // otherwise alpha would still read 255 after the next fill.
    canvas.clear(Colour{0, 0, 0, 0});
    canvas.fillRect({0, 0, 20, 20}, platform::colour255(255, 0, 0, 0.5f));
    EXPECT_NEAR(alphaOf(image->pixel(5, 5)), 128, 1);
    // With premultiplied values red would read about 128 here, the same as alpha.
    EXPECT_EQ(redOf(image->pixel(5, 5)), 255) << "pixels read back with straight alpha";
}

// An arc of the editor's knob tracks: clockwise from `startDeg` to `endDeg` on a circle.
Path arcPath(Point centre, float radius, float startDeg, float endDeg, bool largeArc, bool clockwise) {
    // With y pointing down, a growing angle turns clockwise on the screen: 0 is the right, 90 the
    // bottom, 270 the top. Angles beyond 360 are fine, since 405 gives the same point as 45.
    const float a0 = startDeg * std::numbers::pi_v<float> / 180.0f;
    const float a1 = endDeg * std::numbers::pi_v<float> / 180.0f;
    Path path;
    path.moveTo({centre.x + radius * std::cos(a0), centre.y + radius * std::sin(a0)});
    path.arcTo({centre.x + radius * std::cos(a1), centre.y + radius * std::sin(a1)}, radius, radius, largeArc,
               clockwise);
    return path;
}

// The two flags pick one of the four arcs that join the same end points. The knob track runs from
// 135 to 405, a span of 270 degrees, so it needs the large arc; it passes left, top and right and
// leaves a gap around 90. From 0 to 90 the large anticlockwise arc passes the top and left
// instead, so it inks 225 and not 45.
TEST(VectorCanvasTest, ArcsSweepClockwiseAndHonourTheLargeArcFlag) {
    constexpr Point kCentre{50, 50};
    constexpr float kRadius = 30;
    // The probe lies on the circle at the given angle (clockwise from +x, y downwards).
    struct Case {
        float startDeg, endDeg;
        bool largeArc, clockwise;
        float probeDeg;
        bool inked;
        const char* what;
    };
    const Case cases[] = {
        {135, 405, true, true, 270, true, "knob track passes the top"},
        {135, 405, true, true, 90, false, "knob track leaves the bottom open"},
        {135, 405, true, true, 0, true, "knob track passes the right"},
        {0, 90, false, true, 45, true, "small clockwise arc takes the lower right"},
        {0, 90, false, true, 225, false, "small clockwise arc skips the upper left"},
        {0, 90, true, false, 225, true, "large anticlockwise arc goes the other way round"},
        {0, 90, true, false, 45, false, "large anticlockwise arc skips the lower right"},
        {135, 200, false, true, 170, true, "value arc of a small span"},
        {135, 200, false, true, 300, false, "value arc stops at its end"},
    };
    for (const Case& c : cases) {
        // A new image for each case, so that ink from an earlier arc cannot satisfy a later probe.
        auto image = makeImage(100, 100);
        image->canvas().strokePath(arcPath(kCentre, kRadius, c.startDeg, c.endDeg, c.largeArc, c.clockwise), kRed, 3);
        const float a = c.probeDeg * std::numbers::pi_v<float> / 180.0f;
        // Rounding down finds the pixel that holds the point. Its centre is at most 0.71 away,
        // well inside the 1.5 that the stroke reaches to each side.
        const int x = static_cast<int>(std::floor(kCentre.x + kRadius * std::cos(a)));
        const int y = static_cast<int>(std::floor(kCentre.y + kRadius * std::sin(a)));
        EXPECT_EQ(alphaOf(image->pixel(x, y)) > 128, c.inked) << c.what;
    }
}

TEST(VectorCanvasTest, ArcEndsExactlyAtItsEndPointWithRoundCaps) {
    auto image = makeImage(100, 100);
    Path path;
    path.moveTo({20, 50});
    // The chord of 60 equals the diameter, so both possible arcs are half circles and the
    // direction flag alone decides between upper and lower.
    path.arcTo({80, 50}, 30, 30, false, true);  // clockwise from nine o'clock: the upper half
    image->canvas().strokePath(path, kRed, 6);
    EXPECT_EQ(alphaOf(image->pixel(50, 20)), 255);
    EXPECT_EQ(alphaOf(image->pixel(50, 80)), 0);
    // Round caps reach half the width beyond each end, below the chord.
    EXPECT_GT(alphaOf(image->pixel(80, 51)), 128);
    EXPECT_GT(alphaOf(image->pixel(20, 51)), 128);
}

TEST(VectorCanvasTest, ArcTooSmallForItsChordGrowsToFit) {
    auto image = makeImage(100, 100);
    Path path;
    path.moveTo({20, 50});
    // A radius of 5 cannot span a chord of 60; 30 is the smallest that can. Going anticlockwise
    // from the left end, the arc passes (50, 80), and a stroke of width 4 covers rows 78 to 81
    // there.
    path.arcTo({80, 50}, 5, 5, false, false);  // grows to the lower half circle of radius 30
    image->canvas().strokePath(path, kRed, 4);
    EXPECT_EQ(alphaOf(image->pixel(50, 79)), 255);
}

// Halfway along the curve y is (50 + 3·10 + 3·10 + 50) / 8 = 20, so its top lies at (50, 20): row
// 35 is inside the figure and row 15 above it. At column 12 the curve is still near y 45, which
// leaves (12, 20) outside.
TEST(VectorCanvasTest, ClosedFiguresWithBeziersFill) {
    auto image = makeImage(100, 100);
    Path path;
    path.moveTo({10, 90});
    path.lineTo({10, 50});
    path.cubicTo({30, 10}, {70, 10}, {90, 50});
    path.lineTo({90, 90});
    path.close();
    image->canvas().fillPath(path, kBlue);
    EXPECT_EQ(image->pixel(50, 70), 0xFF0000FFu);
    EXPECT_EQ(image->pixel(50, 35), 0xFF0000FFu) << "under the curve's top";
    EXPECT_EQ(image->pixel(50, 15), 0u) << "above the curve";
    EXPECT_EQ(image->pixel(12, 20), 0u) << "outside the curve's shoulder";
}

TEST(VectorCanvasTest, GradientsReachTheirStopColoursAtTheirEnds) {
    auto image = makeImage(200, 100);
    VectorCanvas& canvas = image->canvas();
    canvas.fillRect({0, 0, 100, 100}, Paint::linear({0, 0}, {100, 0}, {{0, kRed}, {1, kBlue}}));
    // Colours are sampled at pixel centres, so column 0 lies at 0.5 of 100 and is not quite pure
    // red; the bounds of 250 leave room for that.
    EXPECT_GT(redOf(image->pixel(0, 50)), 250);
    EXPECT_GT(blueOf(image->pixel(99, 50)), 250);
    const uint32_t middle = image->pixel(50, 50);
    // Column 50 is sampled at 50.5, which gives red about 126 and blue about 129.
    EXPECT_NEAR(redOf(middle), 127, 3);
    EXPECT_NEAR(blueOf(middle), 127, 3);

    // An elliptic radial gradient: stop 0 at the centre, stop 1 on the ellipse and beyond.
    canvas.fillRect({100, 0, 200, 100},
                    Paint::radial({150, 50}, 40, 20, {{0, kWhite}, {0.5f, kRed}, {1, kBlue}}));
    // The centre pixel lies half a pixel off the stop, about 0.03 of the way out, so blue has
    // already dropped to about 241.
    EXPECT_GT(blueOf(image->pixel(150, 50)), 235) << "white at the centre";
    EXPECT_GT(greenOf(image->pixel(150, 50)), 235) << "white at the centre";
    EXPECT_GT(redOf(image->pixel(170, 50)), 240) << "halfway along the long radius";
    // The pixel centre is 10.5 of 20 down the short radius, slightly past the red stop at 0.5,
    // which leaves red at about 242. The same distance along the long radius would still be far
    // from red, so this shows that the two radii scale separately.
    EXPECT_GT(redOf(image->pixel(150, 60)), 240) << "halfway along the short radius";
    EXPECT_GT(blueOf(image->pixel(150, 75)), 250) << "beyond the short radius";
    EXPECT_LT(blueOf(image->pixel(175, 50)), 100) << "still well inside the long radius";

    // Stop 0 may lie off centre.
    canvas.fillRect({0, 0, 100, 100}, Paint::radial({50, 50}, 40, 40, {{0, kWhite}, {1, kBlack}}, {20, 0}));
    // The offset moves the white stop to about x 70. Columns 69 and 31 lie almost equally far from
    // the centre at 50, so without the offset they would be nearly alike.
    EXPECT_GT(redOf(image->pixel(69, 50)), redOf(image->pixel(31, 50)) + 60);
}

TEST(VectorCanvasTest, ARingLeavesItsHoleAndIsTheDiscElsewhere) {
    auto ring = makeImage(100, 100);
    // Outer radius 40, inner radius 20. Up column 50 the probes lie 14.5, 29.5 and 44.5 from the
    // centre: in the hole, on the ring and outside it.
    ring->canvas().fillRing({50, 50}, 40, 20, kRed);
    EXPECT_EQ(ring->pixel(50, 50), 0u) << "the hole";
    EXPECT_EQ(ring->pixel(50, 35), 0u);
    EXPECT_EQ(ring->pixel(50, 20), 0xFFFF0000u) << "between the circles";
    EXPECT_EQ(ring->pixel(50, 5), 0u) << "outside";

    // With a paint that is transparent in the hole and along the rim, ring and disc give the same
    // pixels: the hole only saves work.
    const Paint paint = Paint::radial(
        {50, 50}, 40, 40, {{0.5f, Colour{1, 0, 0, 0}}, {0.7f, Colour{0, 0, 1, 0.7f}}, {0.9f, Colour{0, 0, 1, 0}}});
    auto disc = makeImage(100, 100);
    disc->canvas().clear(kBlack);
    disc->canvas().fillEllipse({50, 50}, 40, 40, paint);
    auto cut = makeImage(100, 100);
    cut->canvas().clear(kBlack);
    // The paint stays transparent out to 0.5 of the radius, which is 20. A hole of 18 ends inside
    // that, so its antialiased rim also falls where nothing shows; a hole larger than 20 would
    // make the images differ.
    cut->canvas().fillRing({50, 50}, 40, 18, paint);
    EXPECT_EQ(cut->pixels(), disc->pixels());
    // Guards the comparison above, which two black images would pass as well.
    EXPECT_GT(blueOf(cut->pixel(50, 22)), 100) << "the paint shows";

    auto whole = makeImage(100, 100);
    whole->canvas().fillRing({50, 50}, 40, 0, kRed);
    EXPECT_EQ(whole->pixel(50, 50), 0xFFFF0000u) << "no hole";
}

TEST(VectorCanvasTest, DashedStrokeRepeatsThreeOnThreeOffInStrokeWidths) {
    struct Case {
        float width;
        int on, off;
    };
    for (const Case c : {Case{1, 3, 3}, Case{2, 6, 6}}) {
        auto image = makeImage(100, 10);
        // Width 1 puts the centre line at 4.5 and covers 4 to 5; width 2 puts it at 5 and covers 4
        // to 6. Row 4 is fully covered in both cases, so alpha depends on the dash alone.
        const float y = 4 + c.width / 2;  // covers row 4 whole
        image->canvas().strokeLine({0, y}, {100, y}, kRed, c.width, StrokeStyle::dashed);
        for (int x = 0; x < 4 * (c.on + c.off); ++x) {
            // For width 1 the period is 6: column 7 is 7 % 6 = 1 and on, column 10 is 4 and off.
            // Four periods are checked, 24 columns for width 1 and 48 for width 2.
            const bool expectOn = (x % (c.on + c.off)) < c.on;
            EXPECT_EQ(alphaOf(image->pixel(x, 4)) > 128, expectOn) << "width " << c.width << " at x " << x;
        }
    }
    // Solid styles: round caps stick out beyond the end, flat caps do not.
    auto image = makeImage(100, 20);
    // The round cap has a radius of 3 and reaches to x 53, so it covers column 51; the flat line
    // stops at 50. The lines lie 10 apart and cannot ink each other's probe.
    image->canvas().strokeLine({20, 5}, {50, 5}, kRed, 6, StrokeStyle::round);
    image->canvas().strokeLine({20, 15}, {50, 15}, kRed, 6, StrokeStyle::flat);
    EXPECT_GT(alphaOf(image->pixel(51, 5)), 128);
    EXPECT_EQ(alphaOf(image->pixel(51, 15)), 0);
}

TEST(VectorCanvasTest, ClipLimitsDrawingUntilRestored) {
    auto image = makeImage(100, 100);
    VectorCanvas& canvas = image->canvas();
    canvas.save();
    canvas.clipRect({0, 20, 100, 60});
    // clear() has to respect the clip too: rows 10 and 70 would be red if it filled the whole
    // image.
    canvas.clear(kRed);
    canvas.fillRect({0, 0, 100, 100}, kBlue);
    canvas.restore();
    EXPECT_EQ(image->pixel(50, 10), 0u);
    EXPECT_EQ(image->pixel(50, 30), 0xFF0000FFu);
    EXPECT_EQ(image->pixel(50, 70), 0u);
    canvas.fillRect({0, 90, 100, 100}, kWhite);
    EXPECT_EQ(image->pixel(50, 95), 0xFFFFFFFFu) << "drawing is unclipped after restore";
}

TEST(VectorCanvasTest, TransformsMoveLaterDrawing) {
    auto image = makeImage(100, 100);
    VectorCanvas& canvas = image->canvas();
    canvas.save();
    canvas.translate(50, 50);
    canvas.fillRect({0, 0, 10, 10}, kRed);
    canvas.restore();
    // Drawn at the origin to show that restore() also takes back the translation, not just the
    // clip.
    canvas.fillRect({0, 0, 10, 10}, kBlue);
    EXPECT_EQ(image->pixel(55, 55), 0xFFFF0000u);
    EXPECT_EQ(image->pixel(5, 5), 0xFF0000FFu);
}

TEST(VectorCanvasTest, BadInputLeavesTheCanvasWorking) {
    auto image = makeImage(50, 50);
    VectorCanvas& canvas = image->canvas();
    canvas.restore();  // unmatched
    // A zero scale has no inverse, and Cairo keeps a context in error after such a matrix, so
    // nothing later would draw. The canvas therefore has to leave it out, as it does the NaN
    // rotation.
    canvas.scale(0, 0);
    canvas.rotate(NAN);
    canvas.fillRect({NAN, 0, 10, 10}, kRed);
    canvas.fillEllipse({25, 25}, -3, 4, kRed);
    Path path;
    path.lineTo({INFINITY, 3});
    path.arcTo({10, 10}, 0, 0, false);  // zero radius: a straight line
    path.close();
    canvas.strokePath(path, kRed, 1);
    canvas.fillRect({0, 0, 10, 10}, Paint::linear({0, 0}, {10, 0}, std::span<const platform::GradientStop>{}));
    // Blue at its untransformed place shows that neither transform took effect and that no earlier
    // call put the canvas into error.
    canvas.fillRect({40, 40, 50, 50}, kBlue);
    EXPECT_EQ(image->pixel(45, 45), 0xFF0000FFu);
    EXPECT_EQ(image->pixel(25, 25), 0u);
}

TEST(VectorCanvasTest, TextSitsLeftCentredOrRightInItsRectangleAndIsClipped) {
    // The rectangle is centred on x 150 and y 25. The letter H has straight sides and nothing
    // below the baseline, so its ink follows the laid-out text closely enough for these small
    // tolerances.
    const Rect rect{20, 10, 280, 40};
    struct Case {
        TextAlign align;
        const char* what;
    };
    for (const Case c : {Case{TextAlign::leading, "leading"}, Case{TextAlign::centred, "centred"},
                         Case{TextAlign::trailing, "trailing"}}) {
        auto image = makeImage(300, 50);
        VectorCanvas& canvas = image->canvas();
        canvas.clear(kBlack);
        canvas.drawText("HHHH", rect, platform::textBold, kWhite, c.align);
        const InkBox ink = inkOf(*image, {0, 0, 300, 50});
        ASSERT_FALSE(ink.empty()) << c.what;
        EXPECT_NEAR(ink.centreY(), (rect.top + rect.bottom) / 2, 2.5f) << c.what << ": vertically centred";
        switch (c.align) {
            case TextAlign::leading:
                EXPECT_NEAR(ink.left, rect.left, 3) << c.what;
                break;
            case TextAlign::centred:
                EXPECT_NEAR(ink.centreX(), (rect.left + rect.right) / 2, 1.5f) << c.what;
                break;
            case TextAlign::trailing:
                // ink.right is the last inked column, so 1 is added to compare it with an edge:
                // column 279 would touch the edge at 280 exactly.
                EXPECT_NEAR(ink.right + 1, rect.right, 3) << c.what;
                break;
        }
    }

    // Text wider than its rectangle overflows both sides when centred and is cut at the edges.
    auto image = makeImage(300, 50);
    image->canvas().clear(kBlack);
    image->canvas().drawText("HHHHHHHHHHHHHHHHHHHHHHHH", {100, 10, 140, 40}, platform::textLarge, kWhite);
    const InkBox ink = inkOf(*image, {0, 0, 300, 50});
    ASSERT_FALSE(ink.empty());
    // Edges 100 and 140 leave columns 100 to 139. The next two checks allow a few empty columns at
    // either side, since a gap between two letters may fall on the cut.
    EXPECT_GE(ink.left, 100);
    EXPECT_LE(ink.right, 139);
    EXPECT_LE(ink.left, 106) << "the overflowing text reaches the left edge";
    EXPECT_GE(ink.right, 133) << "and the right edge";
}

TEST(VectorCanvasTest, TextShowsWhereItsRectangleMeetsTheClipUnderATransform) {
    auto image = makeImage(300, 60);
    VectorCanvas& canvas = image->canvas();
    canvas.clear(kBlack);
    canvas.save();
    canvas.translate(100, 0);
    // Set after the translation, so the clip is given in moved coordinates. The first text's
    // rectangle becomes device columns 40 to 120, of which 100 to 119 lie in the clip; trailing
    // alignment puts the end of the text there. The second becomes 160 to 240 and begins where the
    // clip ends.
    canvas.clipRect({0, 0, 60, 60});  // device columns 100..160
    canvas.drawText("HHHHHH", {-60, 10, 20, 50}, platform::textLarge, kWhite, TextAlign::trailing);
    canvas.drawText("HHHHHH", {60, 10, 140, 50}, platform::textLarge, kWhite, TextAlign::leading);
    canvas.restore();
    const InkBox ink = inkOf(*image, {0, 0, 300, 60});
    ASSERT_FALSE(ink.empty()) << "the part of the first text inside the clip shows";
    EXPECT_GE(ink.left, 100);
    EXPECT_LE(ink.right, 119) << "and nothing of the text beside the clip";
}

TEST(VectorCanvasTest, TextFormatsDifferInSizeAndWeight) {
    auto image = makeImage(10, 10);
    VectorCanvas& canvas = image->canvas();
    const auto small = canvas.measureText("SPACE", platform::textSmall);
    const auto label = canvas.measureText("SPACE", platform::textLabel);
    const auto large = canvas.measureText("SPACE", platform::textLarge);
    EXPECT_GT(small.width, 10);
    EXPECT_GT(label.width, small.width) << "semibold 11 is wider than regular 10.5";
    EXPECT_GT(large.height, 2 * small.height);
    EXPECT_EQ(canvas.measureText("", platform::textSmall).width, 0);
    // Measured a second time with the same text and format, so the widths have to be equal to the
    // last bit, without a tolerance.
    const auto again = canvas.measureText("SPACE", platform::textSmall);
    EXPECT_EQ(again.width, small.width) << "a cached layout measures the same";
    // The letters i and M differ most in a proportional font, so equal widths rule out a fallback
    // to one.
    const auto mono1 = canvas.measureText("iiii", {platform::FontFamily::mono, 400, 12, TextAlign::leading});
    const auto mono2 = canvas.measureText("MMMM", {platform::FontFamily::mono, 400, 12, TextAlign::leading});
    EXPECT_NEAR(mono1.width, mono2.width, 0.01f) << "the monospace list is monospaced";
}

TEST(VectorCanvasTest, EveryEditorSymbolHasAGlyph) {
    // A missing glyph draws a hex box; compare each symbol's ink against that of an unassigned
    // code point.
    auto inkArea = [](const char* text) {
        // Ink is compared by its number of pixels, with the same size, format and position for
        // each symbol, so that a difference can come from the glyph alone.
        auto image = OffscreenImage::create(40, 40);
        image->canvas().clear(kBlack);
        image->canvas().drawText(text, {0, 0, 40, 40}, platform::textLarge, kWhite);
        int count = 0;
        for (uint32_t pixel : image->pixels()) {
            count += redOf(pixel) > 60 ? 1 : 0;
        }
        return count;
    };
    const int missing = inkArea("\xF4\x8F\xBF\xBD");  // U+10FFFD, a private-use code point no font has
    for (const char* symbol : {"✦", "◉", "✧", "▸", "⚡", "∞", "✓", "•", "—", "▾", "◀", "▶", "⏻", "−", "✕", "™", "×"}) {
        const int area = inkArea(symbol);
        // Checked separately, because a blank glyph would differ from the box and pass the next
        // expectation.
        EXPECT_GT(area, 0) << symbol;
        EXPECT_NE(area, missing) << symbol << " looks like the missing-glyph box";
    }
}

TEST(VectorCanvasTest, LayersCompositeWhereTheyAreDrawn) {
    auto image = makeImage(100, 100);
    VectorCanvas& canvas = image->canvas();
    auto layer = canvas.createLayer(40, 30);
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->width(), 40);
    EXPECT_EQ(layer->height(), 30);
    // Red fills layer columns 0 to 19 and the rest stays transparent apart from the X. Drawn at
    // (10, 20), red lands on columns 10 to 29 and rows 20 to 49, so (29, 49) is its last pixel.
    layer->canvas().fillRect({0, 0, 20, 30}, kRed);
    layer->canvas().drawText("X", {20, 0, 40, 30}, platform::textBold, kWhite);

    canvas.clear(kBlack);
    canvas.drawLayer(*layer, {10, 20});
    EXPECT_EQ(image->pixel(10, 20), 0xFFFF0000u);
    EXPECT_EQ(image->pixel(29, 49), 0xFFFF0000u);
    EXPECT_EQ(image->pixel(9, 20), 0xFF000000u) << "left of the layer";
    EXPECT_EQ(image->pixel(35, 35), 0xFF000000u) << "the layer's transparent part shows the frame";
    // The area starts at column 30, just past the red half, because inkOf() would count red as
    // ink.
    EXPECT_FALSE(inkOf(*image, {30, 20, 50, 50}).empty()) << "the layer's text";

    canvas.clear(kBlack);
    canvas.drawLayer(*layer, {0, 0}, 0.5f);
    EXPECT_NEAR(redOf(image->pixel(5, 5)), 128, 1);
    // The layer keeps its content across composites.
    canvas.clear(kBlack);
    canvas.drawLayer(*layer, {50, 50});
    EXPECT_EQ(image->pixel(55, 55), 0xFFFF0000u);

    EXPECT_EQ(canvas.createLayer(0, 10), nullptr);
    EXPECT_EQ(canvas.createLayer(10, 9000), nullptr);
}

// After its first composite a layer is composited only where it holds anything (the canvas finds
// that once); every composite must show exactly what the first showed, and a layer drawn into
// again, through a canvas reference kept from before, must show its new content.
TEST(VectorCanvasTest, ALayerCompositedAgainShowsWhatItHoldsAndWhatItIsGivenLater) {
    auto image = makeImage(300, 200);
    VectorCanvas& canvas = image->canvas();
    auto layer = canvas.createLayer(200, 120);
    ASSERT_NE(layer, nullptr);
    VectorCanvas& drawing = layer->canvas();
    drawing.fillRect({0, 0, 70, 120}, kRed);                                          // opaque tiles
    drawing.fillEllipse({120, 60}, 45, 30, Colour{0.2f, 0.4f, 1.0f, 0.45f});         // translucent ones
    drawing.drawText("Ab", {150, 90, 200, 120}, platform::textBold, kWhite);          // ink at the corner

    // Repainted before each composite, so that the passes start from equal pixels. The gradient
    // makes a shift or a wrong blend of the translucent parts visible, which a plain colour could
    // hide.
    const auto background = [&] {
        canvas.clear(kBlack);
        canvas.fillRect({0, 0, 300, 200}, Paint::linear({0, 0}, {300, 0}, {platform::GradientStop{0, kBlue},
                                                                           platform::GradientStop{1, kWhite}}));
    };
    struct Placement {
        const char* what;
        Point at;
        float opacity;
        Rect clip;
        Point offset;  // a translation in force
    };
    // The clip is set after the translation and moves with it. In "clipped and moved" the layer
    // lands at (5 + 40, 10 + 20) = (45, 30) and the clip covers 90 to 210 by 65 to 170. In "beyond
    // the edges" the layer spans x -60 to 140 and y 120 to 240, so the image cuts it at the left
    // and at the bottom.
    const Placement placements[] = {
        {"whole", {30, 40}, 1.0f, {0, 0, 300, 200}, {0, 0}},
        {"translucent", {30, 40}, 0.5f, {0, 0, 300, 200}, {0, 0}},
        {"clipped and moved", {5, 10}, 1.0f, {50, 45, 170, 150}, {40, 20}},
        {"beyond the edges", {-60, 120}, 0.8f, {0, 0, 300, 200}, {0, 0}},
    };
    for (const Placement& p : placements) {
        std::vector<uint32_t> first;
        for (int pass = 0; pass < 3; ++pass) {
            background();
            canvas.save();
            canvas.translate(p.offset.x, p.offset.y);
            canvas.clipRect(p.clip);
            canvas.drawLayer(*layer, p.at, p.opacity);
            canvas.restore();
            if (pass == 0) {
                first = image->pixels();
                continue;
            }
            const std::vector<uint32_t> again = image->pixels();
            int worst = 0;
            for (size_t i = 0; i < first.size(); ++i) {
                // Compares the four bytes of a pixel one by one; as whole numbers, a difference of
                // 1 in alpha would look huge.
                for (int shift = 0; shift < 32; shift += 8) {
                    worst = std::max(worst, std::abs(static_cast<int>((first[i] >> shift) & 0xFF) -
                                                     static_cast<int>((again[i] >> shift) & 0xFF)));
                }
            }
            // One step per channel is allowed for rounding, which may differ when the layer is
            // composited in parts.
            EXPECT_LE(worst, 1) << p.what << ", composite " << pass + 1;
        }
    }

    drawing.fillRect({150, 10, 190, 40}, kWhite);  // where the layer was empty
    for (int pass = 0; pass < 3; ++pass) {
        canvas.clear(kBlack);
        canvas.drawLayer(*layer, {0, 0});
        EXPECT_EQ(image->pixel(170, 25), 0xFFFFFFFFu) << "composite " << pass + 1 << " after the change";
        EXPECT_EQ(image->pixel(10, 10), 0xFFFF0000u);
        // Outside the layer's 200 by 120 pixels, so the background has to stay.
        EXPECT_EQ(image->pixel(250, 150), 0xFF000000u);
    }
}

TEST(VectorCanvasTest, WritesAPng) {
    auto image = makeImage(16, 8);
    image->canvas().clear(kRed);
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("nimbra_canvas_" + std::to_string(::getpid()) + ".png");
    ASSERT_TRUE(image->writePng(path.string()));
    char signature[8] = {};
    std::ifstream(path, std::ios::binary).read(signature, sizeof signature);  // closed before the removal
    // A PNG file starts with one non-text byte and then these three letters, hence the offset of
    // 1.
    EXPECT_EQ(std::string(signature + 1, 3), "PNG");
    std::filesystem::remove(path);
    // The folder does not exist, and writePng() has to report that as false and not create it.
    EXPECT_FALSE(image->writePng((std::filesystem::temp_directory_path() / "no/such/dir/x.png").string()));
}

// Each step multiplies the transform's determinant by 1e-60. Doubles end near 5e-324, so the sixth
// step would take it to zero at 1e-360; the limit of 12 stops the loop if the canvas does not
// report an error.
TEST(VectorCanvasState, ACairoErrorMarksTheCanvasFailedUntilItIsReset) {
    auto image = makeImage(40, 40);
    VectorCanvas& canvas = image->canvas();
    EXPECT_TRUE(canvas.ready());
    EXPECT_FALSE(canvas.failed());
    // Shrinking until the transform underflows to a singular one puts Cairo into an error state.
    for (int i = 0; i < 12 && !canvas.failed(); ++i) canvas.scale(1e-30f, 1e-30f);
    EXPECT_TRUE(canvas.failed());
}

}  // namespace
