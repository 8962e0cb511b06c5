/*
 * Paints the equaliser display's backdrop in layers: a vertical gradient, one motif chosen by
 * theme, the stars, then the frequency and gain grid on top. The raw theme number is turned into
 * an index once, and that index selects the colours, the motif and the star tints alike. Motif
 * shapes use fixed frame coordinates, while grid lines get theirs from the frequency and gain
 * maps. Most shapes are translucent, so their order affects the colours as well as what is
 * covered.
 */
#include "editor/vector/eq_background.h"

#include <array>
#include <cmath>
#include <numbers>

#include "editor/vector/eq_maps.h"
#include "editor/vector/layout_tables.h"
#include "editor/vector/star_field.h"
#include "editor/vector/theme_colours.h"

namespace editor::vector {

using platform::Colour;
using platform::GradientStop;
using platform::Paint;
using platform::Point;
using platform::VectorCanvas;
using platform::colour255;

namespace {

constexpr float kDegrees = std::numbers::pi_v<float> / 180.0f;
// Shared by the eclipse motif and the star filter, so moving the disc also moves the area kept
// free of stars.
constexpr Point kEclipseCentre{590.0f, 444.0f};
constexpr float kEclipseRimRadius = 156.0f;

Colour rgba(int r, int g, int b, float alpha) { return colour255(r, g, b, alpha); }

// Mixes the colour channels linearly, weight 0 giving from and 1 giving to. The alphas of both
// inputs are ignored in favour of the one passed in.
Colour blend(Colour from, Colour to, float weight, float alpha) {
    return {from.r + (to.r - from.r) * weight, from.g + (to.g - from.g) * weight, from.b + (to.b - from.b) * weight,
            alpha};
}

Colour withAlpha(Colour c, float alpha) {
    c.a = alpha;
    return c;
}

/// A soft glow over the whole display: the colour at the centre fading out at the ellipse.
void fillGlow(VectorCanvas& canvas, Point centre, float radiusX, float radiusY, Colour inner) {
    // The outer stop keeps the inner colour and drops just its alpha, so the glow fades without
    // shifting towards black and leaves no visible edge at the ellipse.
    canvas.fillRect(kDisplayClipRect, Paint::radial(centre, radiusX, radiusY,
                                                    {GradientStop{0.0f, inner}, GradientStop{1.0f, withAlpha(inner, 0.0f)}}));
}

void drawEclipseMotif(VectorCanvas& canvas) {
    const Point c = kEclipseCentre;
    fillGlow(canvas, c, 580.0f, 220.0f, rgba(70, 48, 22, 0.26f));

    constexpr std::array<float, 8> kRingBase{188, 224, 266, 314, 368, 428, 494, 566};
    const Colour warm = rgba(228, 176, 92, 1.0f);
    const Colour cool = rgba(64, 188, 224, 1.0f);
    for (int i = 0; i < 8; ++i) {
        const float fi = static_cast<float>(i);
        const float base = kRingBase[static_cast<size_t>(i)];
        // Rings go from warm to cool and grow fainter outward: alpha is 0.14 at i = 0 and about
        // 0.075 at i = 7.
        const Colour colour = blend(warm, cool, fi / 7.0f, 0.055f + 0.085f * (1.0f - fi / 9.2f));
        // The horizontal factor grows while the vertical one shrinks, so outer rings are flatter:
        // ring 0 is about 192 by 165, ring 7 about 716 by 399.
        canvas.strokeEllipse(c, (1.02f + 0.035f * fi) * base, (0.88f - 0.025f * fi) * base, colour, i < 2 ? 1.0f : 0.8f);
    }

    const Colour horizon = rgba(158, 178, 206, 0.09f);
    // Both horizon lines stop 164 from the centre, 8 outside the eclipse rim.
    canvas.strokeLine({22, 444}, {426, 444}, horizon, 0.8f);
    canvas.strokeLine({754, 444}, {1158, 444}, horizon, 0.8f);

    for (int k = 0; k < 6; ++k) {
        const float fk = static_cast<float>(k);
        // Repeats the horizontal radius of ring k from the loop above, which puts each tick where
        // its ring crosses the horizon. Change the two formulas together.
        const float reach = (1.02f + 0.035f * fk) * kRingBase[static_cast<size_t>(k)];
        const float half = k % 2 == 0 ? 5.0f : 3.0f;
        const Colour colour = rgba(232, 188, 114, 0.22f - 0.025f * fk);
        for (const float x : {c.x - reach, c.x + reach}) {
            if (x < 20.0f || x > 1160.0f) continue;
            canvas.strokeLine({x, c.y - half}, {x, c.y + half}, colour, 0.9f);
        }
    }

    const Colour ray = rgba(110, 178, 212, 0.065f);
    for (const float degrees : {-20.0f, 20.0f, 160.0f, 200.0f}) {
        const float a = degrees * kDegrees;
        const float ca = std::cos(a);
        const float sa = std::sin(a);
        // Starts on a circle of radius 170, clear of the rim at 156, and ends on a 560 by 320
        // ellipse, so the drawn line is somewhat flatter or steeper than its nominal angle.
        canvas.strokeLine({c.x + 170.0f * ca, c.y + 170.0f * sa}, {c.x + 560.0f * ca, c.y + 320.0f * sa}, ray, 0.75f);
    }

    // The eclipse: a dark disc inside the rim with a corona fading out to radius 232.
    constexpr float kSunRadius = 232.0f;
    // Gradient stops are fractions of the corona radius: 156 / 232 is about 0.672. The offsets
    // below are added to it and must stay in ascending order under 1; the largest gives about
    // 0.902.
    constexpr float kRimStop = kEclipseRimRadius / kSunRadius;
    canvas.fillEllipse(c, kSunRadius, kSunRadius,
                       Paint::radial(c, kSunRadius, kSunRadius,
                                     {GradientStop{0.0f, rgba(3, 3, 5, 1.0f)},
                                      GradientStop{kRimStop - 0.02f, rgba(7, 6, 8, 1.0f)},
                                      GradientStop{kRimStop, rgba(255, 226, 160, 0.5f)},
                                      GradientStop{kRimStop + 0.05f, rgba(246, 192, 104, 0.26f)},
                                      GradientStop{kRimStop + 0.13f, rgba(222, 152, 72, 0.11f)},
                                      GradientStop{kRimStop + 0.23f, rgba(160, 100, 50, 0.04f)},
                                      GradientStop{1.0f, rgba(0, 0, 0, 0.0f)}}));
    // The same radius as kRimStop stands for, so the crisp line lies on the brightest part of the
    // gradient.
    canvas.strokeEllipse(c, kEclipseRimRadius, kEclipseRimRadius, rgba(255, 232, 174, 0.76f), 1.2f);
}

void drawSonarMotif(VectorCanvas& canvas) {
    const Point c{590.0f, 224.0f};
    fillGlow(canvas, c, 520.0f, 360.0f, rgba(22, 96, 118, 0.3f));
    constexpr std::array<float, 9> kRingRadii{76, 128, 184, 246, 314, 388, 468, 554, 648};
    for (int i = 0; i < 9; ++i) {
        const float r = kRingRadii[static_cast<size_t>(i)];
        // Falls from 0.18 on the innermost ring to about 0.073 on the ninth; the added 0.04 keeps
        // the outer rings from vanishing.
        const float alpha = (1.0f - static_cast<float>(i) / 10.5f) * 0.14f + 0.04f;
        canvas.strokeEllipse(c, r, 0.72f * r, rgba(48, 212, 228, alpha), i < 3 ? 1.15f : 0.85f);
    }
}

void drawVaultMotif(VectorCanvas& canvas) {
    fillGlow(canvas, {590.0f, 320.0f}, 540.0f, 310.0f, rgba(58, 78, 118, 0.22f));
    // The centre lies low, 50 above the grid's bottom edge at 670, so the upper halves of the
    // ellipses rise through the display as arches. The smallest peaks at about y = 521.
    const Point c{590.0f, 620.0f};
    constexpr std::array<float, 6> kArchRadii{160, 250, 345, 445, 550, 660};
    for (int i = 0; i < 6; ++i) {
        const float r = kArchRadii[static_cast<size_t>(i)];
        canvas.strokeEllipse(c, r, 0.62f * r, rgba(154, 182, 218, 0.14f - 0.012f * static_cast<float>(i)), 0.9f);
    }
    for (int i = 0; i < 9; ++i) {
        // Nine rays fan out in 18° steps from -162° to -18°. At i = 4 the angle is -90°, straight
        // up, and that ray is drawn at twice the alpha of the others.
        const float a = (-162.0f + 18.0f * static_cast<float>(i)) * kDegrees;
        canvas.strokeLine(c, {c.x + 760.0f * std::cos(a), c.y + 480.0f * std::sin(a)},
                          rgba(146, 174, 210, i == 4 ? 0.14f : 0.07f), 0.8f);
    }
}

// Brightness b scales the alpha rather than the colour, so dim stars let the background through.
// Tints follow the star's index: in the default theme 0, 3, 6 and so on are warm.
Colour starColour(int theme, int index, float b) {
    switch (theme) {
        case 2: return rgba(224, 236, 252, 0.95f * b);
        case 1: return index % 2 == 1 ? rgba(210, 244, 255, 0.65f * b) : rgba(120, 236, 248, 0.9f * b);
        default: return index % 3 == 0 ? rgba(255, 224, 168, b) : rgba(236, 240, 248, 0.85f * b);
    }
}

void drawStars(VectorCanvas& canvas, int theme, const DisplayBackgroundColours& colours) {
    const std::vector<Star> stars = starField(colours.starSeed, colours.starCount);
    for (int i = 0; i < static_cast<int>(stars.size()); ++i) {
        const Star& star = stars[static_cast<size_t>(i)];
        // Stars are drawn after the motif and would otherwise appear on top of the dark disc,
        // which theme 0 alone has. Skipped stars still use up their index, so the tints of the
        // rest do not shift.
        if (theme == 0 && std::hypot(star.x - kEclipseCentre.x, star.y - kEclipseCentre.y) <= kEclipseRimRadius) continue;
        const Colour colour = starColour(theme, i, star.brightness);
        canvas.fillEllipse({star.x, star.y}, star.radius, star.radius, colour);
        // Larger stars at indices 0, 11, 22 and so on also get a cross; a radius of 1.5 gives arms
        // of 5.3.
        if (i % 11 == 0 && star.radius > 1.15f) {
            const float arm = 1.4f * star.radius + 3.2f;
            const Colour cross = withAlpha(colour, 0.62f * star.brightness);
            canvas.strokeLine({star.x - arm, star.y}, {star.x + arm, star.y}, cross, 0.75f);
            canvas.strokeLine({star.x, star.y - arm}, {star.x, star.y + arm}, cross, 0.75f);
        }
    }
}

void drawGrid(VectorCanvas& canvas, const DisplayBackgroundColours& colours) {
    constexpr std::array<float, 19> kMinorHz{30,   40,   60,   70,   80,   90,   300,  400,  600, 700,
                                             800,  900,  3000, 4000, 6000, 7000, 8000, 9000, 15000};
    constexpr std::array<float, 10> kMajorHz{20, 50, 100, 200, 500, 1000, 2000, 5000, 10000, 20000};
    // No frequency is in both lists, so a vertical line is never drawn twice and darkened by
    // overlap.
    for (const float hz : kMinorHz) {
        const float x = freqToX(hz);
        canvas.strokeLine({x, 214}, {x, 670}, colours.minorGrid, 0.7f);
    }
    for (const float hz : kMajorHz) {
        const float x = freqToX(hz);
        canvas.strokeLine({x, 214}, {x, 670}, colours.majorGrid, 0.85f);
    }
    // 0 dB is left out here and drawn last in its own colour, over the vertical lines.
    for (const float db : {12.0f, 6.0f, -6.0f, -12.0f, -18.0f}) {
        const float y = gainToY(db);
        canvas.strokeLine({0, y}, {1180, y}, colours.majorGrid, 0.7f);
    }
    const float zero = gainToY(0.0f);
    canvas.strokeLine({0, zero}, {1180, zero}, colours.zeroDbLine, 1.0f);
}

}  // namespace

void drawEqBackground(VectorCanvas& canvas, int32_t theme) {
    // Use t from here on, not theme: it indexes the colour table and must agree with the motif and
    // star choices.
    const int t = themeIndex(theme);
    const DisplayBackgroundColours& colours = kDisplayBackgroundColours[static_cast<size_t>(t)];
    // This fill has to come first, as it covers the display. Its gradient runs from 214 to 670,
    // the same span as the vertical grid lines.
    canvas.fillRect(kDisplayClipRect, Paint::linear({0, 214}, {0, 670},
                                                    {GradientStop{0.0f, colours.stops[0]},
                                                     GradientStop{0.52f, colours.stops[1]},
                                                     GradientStop{1.0f, colours.stops[2]}}));
    switch (t) {
        case 1: drawSonarMotif(canvas); break;
        case 2: drawVaultMotif(canvas); break;
        default: drawEclipseMotif(canvas); break;
    }
    drawStars(canvas, t, colours);
    drawGrid(canvas, colours);
}

}  // namespace editor::vector
