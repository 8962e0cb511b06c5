/*
 * Draws the decoration that sets one topology model apart from another, between the floor grid and
 * the sound sources of the topology view. drawTopologyScene looks up the model's scene in
 * kTopologyModelTable and hands over to one drawing function. Shapes are placed by fixed pixel
 * offsets from the view's edges or centre. The tape machine and the star field also take the frame
 * number and derive their motion from it alone, so the same frame gives the same picture.
 */
#include <array>
#include <cmath>

#include "editor/gdiplus/topology_tables.h"
#include "editor/gdiplus/topology_view.h"

namespace editor::gdiplus {

namespace {

void drawBaffles(RasterContext& g, const TopologyFrame& v) {
    const RasterBrush fill = solid(0xB4121C2A);
    const RasterPen outline = pen(kCyan);
    for (int i = 0; i < 3; ++i) {
        const auto fi = static_cast<float>(i);
        // Panels step inwards by 40 px and down by 12 px on both sides; the third one on the left
        // stands at left + 125, top + 59.
        for (const float x : {v.left + 45 + 40 * fi, v.right - 75 - 40 * fi}) {
            const RasterRectF panel{x, v.top + 35 + 12 * fi, 26, 65};
            g.fillRectangle(fill, panel);
            g.drawRectangle(outline, panel);
        }
    }
}

void drawPlate(RasterContext& g, const TopologyFrame& v) {
    const float x0 = v.centreX - 220, y0 = v.top + 45, w = 440, h = 85;
    g.fillRectangle(RasterBrush::linear({x0, y0}, {x0 + w, y0 + h}, 0xB4A0B4CD, 0x7832465F), x0, y0, w, h);
    g.drawRectangle(pen(0xFFC8E1FF, 1.5f), x0, y0, w, h);
    const RasterPen tension = pen(0xC800E5FF);
    const float insetX = kPlateTensionInsetX, insetY = kPlateTensionInsetY;
    // The outer ends hang on the view's edges while the plate keeps its size, so the lines stretch
    // as the view grows.
    g.drawLine(tension, x0, y0, v.left + insetX, v.top + insetY);
    g.drawLine(tension, x0 + w, y0, v.right - insetX, v.top + insetY);
    g.drawLine(tension, x0, y0 + h, v.left + insetX, v.bottom - insetY);
    g.drawLine(tension, x0 + w, y0 + h, v.right - insetX, v.bottom - insetY);
}

void drawVault(RasterContext& g, const TopologyFrame& v) {
    const RasterPen rib = pen(0x7800E5FF, 1.5f);
    for (int i = 0; i < 3; ++i) {
        const float o = 120.0f + 110.0f * static_cast<float>(i);
        // The half-widths are 120, 230 and 340, and wider ribs start 12 px lower. Angles run
        // clockwise from the right, so 180 plus a sweep of 180 draws the upper half of the
        // ellipse.
        g.drawArc(rib, {v.centreX - o, v.top + 15 + 12 * static_cast<float>(i), 2 * o, 160}, 180, 180);
    }
    const float c = v.centreX, t = v.top;
    const std::array<RasterPointF, 5> window{
        {{c - 24, t + 85}, {c - 24, t + 42}, {c, t + 25}, {c + 24, t + 42}, {c + 24, t + 85}}};
    // An open line of five points: the pointed window has no sill, because drawLines does not join
    // the last point to the first.
    g.drawLines(pen(0xB48C3CF0, 1.2f), window);
}

void drawReel(RasterContext& g, float cx, float cy, double turn) {
    constexpr float radius = 34.0f;
    g.fillEllipse(solid(0xFF192330), disc(cx, cy, 2 * radius));
    const RasterPen cyan = pen(kCyan, 1.5f);
    g.drawEllipse(cyan, disc(cx, cy, 2 * radius));
    // Three spokes a third of a turn apart, in radians. They end at 30, inside the rim at 34.
    for (const double spoke : {0.0, 2.0944, 4.1888}) {
        const double a = turn + spoke;
        g.drawLine(cyan, cx, cy, cx + static_cast<float>(30.0 * std::cos(a)),
                   cy + static_cast<float>(30.0 * std::sin(a)));
    }
}

void drawTapeMachine(RasterContext& g, const TopologyFrame& v, int32_t frame) {
    const float c = v.centreX, t = v.top;
    // At 0.05 radians per frame a full turn takes about 126 frames; the right reel gets the
    // negated angle and turns the other way.
    const double turn = 0.05 * static_cast<double>(frame);
    drawReel(g, c - 130, t + 60, turn);
    drawReel(g, c + 130, t + 60, -turn);
    g.drawLine(pen(0xFFB46E32, 2.0f), c - 130, t + 92, c + 130, t + 92);
    for (int i = -1; i <= 1; ++i) g.fillRectangle(solid(0xFFC8D7E6), c + 38 * static_cast<float>(i) - 6, t + 89, 12, 8);
    const RasterPen coil = pen(0xB400E5FF, 1.2f);
    // The 28 loops are 14 px apart and run from centre - 190 to centre + 200.
    for (int i = 0; i < 28; ++i) g.drawEllipse(coil, c - 190 + 14 * static_cast<float>(i), v.bottom - 42, 12, 14);
}

void drawStarField(RasterContext& g, const TopologyFrame& v, int32_t frame) {
    // These spans are the moduli that scatter the stars, so the view must be more than 160 wide
    // and 50 high by at least a whole pixel.
    const auto spanX = static_cast<int64_t>(v.width - 160), spanY = static_cast<int64_t>(v.height - 50);
    for (int64_t k = 0; k < 24; ++k) {
        // The alpha stays within 120 to 254 and repeats every 45 frames; the 20 × k term puts the
        // stars out of step. Position depends on k and the view alone, so stars twinkle without
        // moving.
        const auto alpha = static_cast<uint32_t>(positiveMod(3 * static_cast<int64_t>(frame) + 20 * k, 135) + 120);
        const float x = v.left + 80 + static_cast<float>(positiveMod(97 * k, spanX));
        const float y = v.top + 20 + static_cast<float>(positiveMod(53 * k, spanY));
        g.fillEllipse(solid(withAlpha(0xFFFFFFFF, alpha)), x, y, 2.5f, 2.5f);
    }
    g.drawEllipse(pen(0x8CEC4899, 1.2f), v.centreX - 140, v.top + 35, 280, 90);
}

void drawStalactites(RasterContext& g, const TopologyFrame& v) {
    const RasterBrush rock = solid(0xC80F141C);
    const RasterPen edge = pen(0xA02D3C55, 1.5f);
    for (const StalactiteEntry& s : kStalactiteTable) {
        const float x = v.left + s.offsetX;
        // The base is 32 px wide just below the top edge, and the tip hangs at the entry's length.
        // The offsets are fixed, so a wider view leaves the right side bare.
        const std::array<RasterPointF, 3> triangle{{{x - 16, v.top + 1}, {x + 16, v.top + 1}, {x, v.top + s.length}}};
        g.fillPolygon(rock, triangle);
        g.drawPolygon(edge, triangle);
    }
}

void drawTileCourses(RasterContext& g, const TopologyFrame& v) {
    const RasterPen course = pen(0x5A00E5FF);
    // With a whole-number top this gives five lines, at 20, 38, 56, 74 and 92; the next would fall
    // on 110, which the test excludes.
    for (float y = v.top + 20; y < v.top + 110; y += 18) g.drawLine(course, v.left + 40, y, v.right - 40, y);
}

}  // namespace

void drawTopologyScene(RasterContext& g, const TopologyFrame& v, int32_t model, int32_t animationFrame) {
    // An unknown model gets no scene here, whereas the panel tint and the caption clamp it to the
    // nearest table entry.
    if (model < 0 || model >= static_cast<int32_t>(kTopologyModelTable.size())) return;
    switch (kTopologyModelTable[static_cast<size_t>(model)].scene) {
        case TopologyScene::none: return;
        case TopologyScene::baffles: return drawBaffles(g, v);
        case TopologyScene::plate: return drawPlate(g, v);
        case TopologyScene::vault: return drawVault(g, v);
        case TopologyScene::tapeMachine: return drawTapeMachine(g, v, animationFrame);
        case TopologyScene::starField: return drawStarField(g, v, animationFrame);
        case TopologyScene::stalactites: return drawStalactites(g, v);
        case TopologyScene::tileCourses: return drawTileCourses(g, v);
    }
}

}  // namespace editor::gdiplus
