// The vector frame's drawing operations, rendered off-screen and probed at known pixels.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "editor/vector/draw_ops.h"

namespace {

using editor::vector::KnobFace;
using platform::Colour;
using platform::colour255;

constexpr float kDegrees = std::numbers::pi_v<float> / 180.0f;
constexpr Colour kRed = colour255(255, 0, 0, 1.0f);

int red(uint32_t argb) { return static_cast<int>((argb >> 16) & 0xFF); }
int green(uint32_t argb) { return static_cast<int>((argb >> 8) & 0xFF); }
int blue(uint32_t argb) { return static_cast<int>(argb & 0xFF); }
int alpha(uint32_t argb) { return static_cast<int>(argb >> 24); }

bool reddish(uint32_t argb) { return red(argb) > 150 && green(argb) < 90 && blue(argb) < 90; }

class Offscreen : public ::testing::Test {
protected:
    Offscreen() : image(platform::OffscreenImage::create(240, 240)) {}
    platform::VectorCanvas& canvas() { return image->canvas(); }
    uint32_t at(float x, float y) { return image->pixel(static_cast<int>(x), static_cast<int>(y)); }
    /// The pixel on the knob's track (radius 38 about (120, 120)) at an angle in degrees.
    uint32_t onTrack(float degrees) {
        return at(120.0f + 38.0f * std::cos(degrees * kDegrees), 120.0f + 38.0f * std::sin(degrees * kDegrees));
    }
    int countPixels(bool (*test)(uint32_t)) {
        int n = 0;
        for (uint32_t p : image->pixels()) n += test(p) ? 1 : 0;
        return n;
    }
    void knob(float value) {
        KnobFace face;
        face.accent = kRed;
        editor::vector::drawKnob(canvas(), {120, 120}, 34.0f, value, face);
    }
    std::unique_ptr<platform::OffscreenImage> image;
};

TEST_F(Offscreen, AKnobAtZeroDrawsNoValueArc) {
    knob(0.0f);
    EXPECT_EQ(countPixels(reddish), 0);
    EXPECT_GT(alpha(onTrack(200.0f)), 0) << "the track itself is drawn";
}

TEST_F(Offscreen, AKnobAtOneDrawsTheValueArcOverTheWhole270Degrees) {
    knob(1.0f);
    for (float degrees : {137.0f, 180.0f, 270.0f, 360.0f, 403.0f}) {
        EXPECT_TRUE(reddish(onTrack(degrees))) << degrees << "°: " << std::hex << onTrack(degrees);
    }
    EXPECT_FALSE(reddish(onTrack(90.0f))) << "the gap at the bottom stays free";
}

TEST_F(Offscreen, AKnobValueIsClampedAndItsArcEndsAtThePointer) {
    knob(0.5f);
    EXPECT_TRUE(reddish(onTrack(200.0f)));
    EXPECT_FALSE(reddish(onTrack(330.0f)));
    image = platform::OffscreenImage::create(240, 240);
    knob(7.0f);
    EXPECT_TRUE(reddish(onTrack(400.0f)));
}

TEST_F(Offscreen, ArcsUnderHalfADegreeDrawNothing) {
    editor::vector::drawArc(canvas(), {120, 120}, 10.0f, 10.4f, 50.0f, 6.0f, kRed);
    editor::vector::drawArc(canvas(), {120, 120}, 90.0f, 89.6f, 50.0f, 6.0f, kRed);
    EXPECT_EQ(countPixels([](uint32_t p) { return alpha(p) > 0; }), 0);
    editor::vector::drawArc(canvas(), {120, 120}, 10.0f, 10.5f, 50.0f, 6.0f, kRed);
    EXPECT_GT(countPixels([](uint32_t p) { return alpha(p) > 0; }), 0);
}

TEST_F(Offscreen, ALargeArcGoesTheLongWayClockwise) {
    editor::vector::drawArc(canvas(), {120, 120}, 0.0f, 270.0f, 50.0f, 4.0f, kRed);
    EXPECT_TRUE(reddish(at(120, 170))) << "90° lies on the clockwise path";
    EXPECT_TRUE(reddish(at(70, 120)));
    EXPECT_FALSE(reddish(at(155, 85))) << "315° does not";
}

TEST_F(Offscreen, APillIsFilledAndBorderedWithItsTwoColours) {
    editor::vector::drawPill(canvas(), {20, 40, 220, 80}, 4.0f, colour255(10, 200, 30), colour255(0, 0, 250), "",
                             platform::textSmall, Colour{}, 2.0f);
    EXPECT_EQ(at(120, 60), 0xFF0AC81Eu) << "fill";
    EXPECT_EQ(at(20, 60), 0xFF0000FAu) << "left border";
    EXPECT_EQ(at(120, 40), 0xFF0000FAu) << "top border";
    EXPECT_EQ(alpha(at(17, 60)), 0) << "nothing outside";
}

TEST_F(Offscreen, APillWithoutBorderWidthIsFillOnlyAndItsTextSitsInTheMiddle) {
    editor::vector::drawPill(canvas(), {20, 40, 220, 80}, 4.0f, colour255(10, 200, 30), colour255(0, 0, 250), "HHHH",
                             platform::textBold, colour255(250, 250, 250), 0.0f);
    EXPECT_EQ(at(20, 60), 0xFF0AC81Eu);
    int minX = 1000, maxX = -1;
    for (int y = 40; y < 80; ++y) {
        for (int x = 20; x < 220; ++x) {
            if (green(image->pixel(x, y)) > 230 && red(image->pixel(x, y)) > 230) {
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
            }
        }
    }
    ASSERT_LE(minX, maxX) << "no text drawn";
    EXPECT_NEAR((minX + maxX) / 2.0, 120.0, 3.0);
}

TEST_F(Offscreen, TextFollowsItsAlignmentInsideTheRectangle) {
    struct Case {
        platform::TextAlign align;
        int expectedMin;  // ink lies within [expectedMin, expectedMax]
        int expectedMax;
    };
    const Case cases[] = {
        {platform::TextAlign::leading, 20, 70},
        {platform::TextAlign::trailing, 170, 220},
        {platform::TextAlign::centred, 95, 145},
    };
    for (const Case& c : cases) {
        image = platform::OffscreenImage::create(240, 240);
        editor::vector::drawTextInRect(canvas(), "MM", platform::textBold, {20, 100, 220, 130},
                                       colour255(255, 255, 255), c.align);
        int minX = 1000, maxX = -1, minY = 1000, maxY = -1;
        for (int y = 0; y < 240; ++y) {
            for (int x = 0; x < 240; ++x) {
                if (alpha(image->pixel(x, y)) > 128) {
                    minX = std::min(minX, x);
                    maxX = std::max(maxX, x);
                    minY = std::min(minY, y);
                    maxY = std::max(maxY, y);
                }
            }
        }
        ASSERT_LE(minX, maxX) << static_cast<int>(c.align);
        EXPECT_GE(minX, c.expectedMin) << static_cast<int>(c.align);
        EXPECT_LE(maxX, c.expectedMax) << static_cast<int>(c.align);
        EXPECT_NEAR((minY + maxY) / 2.0, 115.0, 3.0) << "centred vertically";
    }
    image = platform::OffscreenImage::create(240, 240);
    editor::vector::drawTextInRect(canvas(), "", platform::textBold, {20, 100, 220, 130}, colour255(255, 255, 255),
                                   platform::TextAlign::centred);
    EXPECT_EQ(countPixels([](uint32_t p) { return alpha(p) > 0; }), 0);
}

TEST_F(Offscreen, HoverLightsTheRimInTheAccent) {
    KnobFace face;
    face.accent = kRed;
    face.hovered = true;
    editor::vector::drawKnob(canvas(), {120, 120}, 34.0f, 0.0f, face);
    EXPECT_TRUE(reddish(at(120, 120 + 34))) << std::hex << at(120, 154);
}

}  // namespace
