/*
 * Paints the space topology view: a tinted panel with a floor grid in perspective, the model's
 * scene, two sound sources with spreading wavefronts, rays to a listener's head, drifting
 * particles and two captions. topologyInput picks the needed values out of the frame model, and
 * drawTopology passes them to the drawing steps from back to front. No state is kept between
 * calls, so all movement comes from the frame number. Meters set the brightness of the sources and
 * the particles, and the stereo width sets how far the particles spread.
 */
#include "editor/gdiplus/topology_view.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "editor/gdiplus/raster_texts.h"
#include "editor/gdiplus/topology_tables.h"

namespace editor::gdiplus {

namespace {

// Held without alpha, because drawSource combines the colour with a different alpha for the glow,
// the rim and the wavefronts.
constexpr Argb kCyanRgb = 0x00E5FF;
constexpr Argb kAmberRgb = 0xF59E0B;

const TopologyModelEntry& modelEntry(int32_t model) {
    // A model outside 0 to 15 takes the nearest entry, so the table index stays valid.
    return kTopologyModelTable[static_cast<size_t>(std::clamp(model, 0, 15))];
}

/// The panel colour: the base blended towards the tint's colour by the tint's alpha.
Argb panelColour(Argb tint) {
    const uint32_t a = tint >> 24;
    const auto blend = [a](uint32_t base, uint32_t c) {
        // Signed arithmetic, since the tint's channel can be darker than the base. Tint 0x19008CB4
        // has alpha 25, so green goes from 10 towards 140: (10 × 255 + 130 × 25) / 255 = 22.
        return (static_cast<int32_t>(base) * 255 + (static_cast<int32_t>(c) - static_cast<int32_t>(base)) *
                                                        static_cast<int32_t>(a)) / 255;
    };
    return opaque(static_cast<uint32_t>(blend(kPanelBaseR, tint >> 16 & 0xFF)),
                  static_cast<uint32_t>(blend(kPanelBaseG, tint >> 8 & 0xFF)),
                  static_cast<uint32_t>(blend(kPanelBaseB, tint & 0xFF)));
}

/// A meter's level as an alpha, 40..255.
uint32_t sourceLevel(float meter) {
    const float scaled = std::isfinite(meter) ? 400.0f * meter : 0.0f;
    // The cap at 1000 keeps a large meter within int range before the cast. A meter of 0.3 gives
    // 120, full brightness comes from about 0.64, and silence or a non-finite meter still leaves
    // 40, so the source stays faintly visible.
    return static_cast<uint32_t>(std::clamp(static_cast<int>(std::min(scaled, 1000.0f)), 40, 255));
}

void drawPanel(RasterContext& g, const TopologyFrame& v, int32_t model) {
    withoutSmoothing(g, [&] {
        g.fillRectangle(solid(panelColour(modelEntry(model).tint)), v.left, v.top, v.width, v.height);
        g.drawRectangle(pen(0xFF182434), v.left, v.top, v.width, v.height);
        g.drawLine(pen(0xFF2D415F), v.left + 1, v.top + 1, v.right - 2, v.top + 1);
    });
}

void drawFloorGrid(RasterContext& g, const TopologyFrame& v, int32_t model) {
    const RasterPen grid = pen(model == kPinkGridModel ? kPinkGridColour : kGridColour);
    const float horizon = v.top + 62, floor = v.bottom - 6;
    for (int i = 0; i <= 6; ++i) {
        const float h = static_cast<float>(i) / 6.0f;
        // Squaring crowds the lines near the horizon, as distance would: the middle line, h = 0.5,
        // lies just a quarter of the way down.
        const float y = horizon + h * h * (floor - horizon);
        const float w = 0.46f * v.width * h + 140.0f;
        g.drawLine(grid, v.centreX - w, y, v.centreX + w, y);
    }
    for (int i = 0; i <= 14; ++i) {
        const float t = static_cast<float>(i) / 14.0f;
        // The 15 lines start 160 px in from the sides at the horizon and end 25 px in at the
        // floor, so they fan out towards the viewer.
        g.drawLine(grid, v.left + 160 + (v.width - 320) * t, horizon, v.left + 25 + (v.width - 50) * t, floor);
    }
}

void drawSource(RasterContext& g, float x, float y, Argb rgb, uint32_t level, float arcStart, int32_t frame) {
    // The division comes before the shift, so the glow has a third of the level as alpha: 255
    // gives 85.
    g.fillEllipse(solid(level / 3 << 24 | rgb), disc(x, y, 32));
    g.fillEllipse(solid(0xFF0F1926), disc(x, y, 18));
    g.drawEllipse(pen(0xFF000000 | rgb, 1.5f), disc(x, y, 18));
    for (int k = 0; k < 3; ++k) {
        // Three wavefronts 45 px apart grow by 2 px per frame and start again at 135: frame 10
        // gives radii 20, 65 and 110. The frame is widened to 64 bits so that doubling it cannot
        // overflow.
        const auto u = static_cast<float>(positiveMod(2 * static_cast<int64_t>(frame) + 45 * k, 135));
        if (u <= 6.0f) continue;
        const int alpha =
            std::clamp(static_cast<int>((1.0f - u / kWavefrontPeriod) * 0.9f * static_cast<float>(level)), 0, 255);
        g.drawArc(pen(static_cast<uint32_t>(alpha) << 24 | rgb, 1.5f), {x - u, y - 0.65f * u, 2 * u, 1.3f * u},
                  arcStart, 150);
    }
}

void drawRays(RasterContext& g, const TopologyFrame& v, RasterPointF left, RasterPointF right) {
    const float headY = v.top + kHeadOffsetY;
    // Each ray runs from its source to a point 75 px inside the near side wall, then to its own
    // side of the head, 12 px off centre.
    const std::array<RasterPointF, 3> leftRay{{left, {v.left + 75, v.top + 115}, {v.centreX - 12, headY}}};
    const std::array<RasterPointF, 3> rightRay{{right, {v.right - 75, v.top + 115}, {v.centreX + 12, headY}}};
    g.drawLines(pen(0x4600E5FF), leftRay);
    g.drawLines(pen(0x46F59E0B), rightRay);
}

/// Particle n's colour: blue-cyan on the left half, shading to orange on the right.
Argb particleColour(float e, uint32_t alpha) {
    // Expects e within -1 to 1, because the channels are shifted together without masking. The
    // ends are (0, 180, 255) at -1 and (245, 140, 0) at 1.
    const auto red = static_cast<uint32_t>(e >= 0 ? 125.0f * e + 120.0f : 120.0f * (e + 1.0f));
    const auto green = static_cast<uint32_t>(e < 0 ? 220.0f + 40.0f * e : 180.0f - 40.0f * e);
    const auto blue = static_cast<uint32_t>(e < 0 ? 255.0f : 255.0f * (1.0f - e));
    return alpha << 24 | red << 16 | green << 8 | blue;
}

void drawParticles(RasterContext& g, const TopologyFrame& v, const TopologyInput& in) {
    // A non-finite meter counts as silence, and the cap at 10 keeps the cast below in range.
    const float tail = std::isfinite(in.tailMeter) ? std::min(in.tailMeter, 10.0f) : 0.0f;
    // Silence gives alpha 90, and the upper limit of 240 is reached at a tail meter of 0.375.
    const auto alpha = static_cast<uint32_t>(std::clamp(static_cast<int>(400.0f * tail + 90.0f), 70, 240));
    const float width = std::isfinite(in.width) ? in.width : 1.0f;
    const auto f = static_cast<double>(in.animationFrame);
    for (int n = 0; n < kParticleCount; ++n) {
        // The divisor 35 is kParticleCount - 1, so e runs from -1 to 1 exactly; a different count
        // needs a different divisor here.
        const float e = (static_cast<float>(n) / 35.0f - 0.5f) * 2.0f;
        // Width scales the spread around the centre: at 0 the particles gather there and sway by
        // up to 8 px. Using n as a phase keeps them from moving as one block.
        const float x = v.centreX + e * 175.0f * width + static_cast<float>(8.0 * std::sin(0.08 * f + n));
        const float y = v.top + 133 + static_cast<float>(22.0 * std::cos(0.06 * f + 2.0 * n));
        const float s = 3.5f + 1.5f * static_cast<float>(n % 3);
        g.fillEllipse(solid(particleColour(e, alpha)), x - s / 2, y - s / 2, s, s);
    }
}

void drawHead(RasterContext& g, const TopologyFrame& v) {
    const float c = v.centreX, y = v.top + kHeadOffsetY;
    g.fillEllipse(solid(0xC8030508), disc(c, y, 28));
    g.fillEllipse(solid(0xFF141C2A), disc(c, y, 22));
    g.drawEllipse(pen(0xFFE2E8F0, 1.5f), disc(c, y, 22));
    g.fillEllipse(solid(kCyan), c - 16, v.top + 154, 6, 8);
    g.fillEllipse(solid(kAmber), c + 10, v.top + 154, 6, 8);
}

void drawCaptions(RasterContext& g, const TopologyFrame& v, const TopologyInput& in) {
    const platform::FontHandle font = makeUiFont(7.0f, platform::kFontStyleBold);
    const RasterBrush text = solid(0xFFB9D2EB);
    const RasterBrush fill = solid(0xC80A0E16);
    const RasterPen outline = pen(0xFF1E2D41);
    const RasterRectF leftBox{v.left + 14, v.top + 8, 380, 18};
    // Ends 14 px from the right edge, the same margin the left box has. The two boxes stay apart
    // while the view is more than 774 px wide.
    const RasterRectF rightBox{v.right - 380, v.top + 8, 366, 18};
    for (const RasterRectF& box : {leftBox, rightBox}) {
        g.fillRectangle(fill, box);
        g.drawRectangle(outline, box);
    }
    drawTextAt(g, topologyLeftCaption(in.model), font, v.left + 20, v.top + 11, text);
    drawTextAt(g, topologyRightCaption(in.width, in.space, in.decay), font, v.right - 374, v.top + 11, text);
}

}  // namespace

TopologyInput topologyInput(const RasterFrameModel& m) {
    // Filled by position, so the values must stay in the order in which TopologyInput declares its
    // fields.
    return {m.frame.model, m.frame.space, m.frame.decay, m.frame.width, m.eq.outMeterL, m.eq.outMeterR,
            m.eq.tailMeter, m.animationFrame};
}

void drawTopology(RasterContext& g, const TopologyInput& in, const LayoutRect& view) {
    const TopologyFrame v(view);
    // Later steps paint over earlier ones: the panel fills the whole view and must come first, the
    // head covers the ray ends, and the captions stay readable on top.
    drawPanel(g, v, in.model);
    drawFloorGrid(g, v, in.model);
    drawTopologyScene(g, v, in.model, in.animationFrame);
    const RasterPointF left{v.left + kSourceInsetX, v.top + kSourceOffsetY};
    const RasterPointF right{v.right - kSourceInsetX, v.top + kSourceOffsetY};
    drawSource(g, left.x, left.y, kCyanRgb, sourceLevel(in.outMeterL), -40.0f, in.animationFrame);
    // The arc spans 70 to 220 degrees here and -40 to 110 on the left, which are mirror images, so
    // both sources radiate towards the centre and down.
    drawSource(g, right.x, right.y, kAmberRgb, sourceLevel(in.outMeterR), 70.0f, in.animationFrame);
    drawRays(g, v, left, right);
    drawParticles(g, v, in);
    drawHead(g, v);
    drawCaptions(g, v, in);
}

}  // namespace editor::gdiplus
