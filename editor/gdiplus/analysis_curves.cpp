/*
 * Paints the EQ layer of the analysis area: the decay curve with its nodes, the post-EQ curve with
 * its nodes, and last the selected band's readout and type buttons, so that these lie on top. The
 * curves come as ready points in the frame model, while nodes are placed from the EQ model's own
 * frequencies and levels. Both therefore have to use the same vertical scales as the sampling
 * code: multToY for decay and gainToY for post.
 */
#include <algorithm>
#include <array>
#include <cstdio>
#include <span>

#include "editor/gdiplus/analysis_area.h"
#include "editor/gdiplus/raster_texts.h"
#include "editor/vector/eq_maps.h"

namespace editor::gdiplus {

namespace {

// A drag target is a base plus a node index, so 12 means decay node 2 and 21 means the post band
// at index 1. The two ranges stay apart only while there are at most ten decay nodes.
constexpr int32_t kDecayNodeTargetBase = 10;
constexpr int32_t kPostNodeTargetBase = 20;

void drawCurve(RasterContext& g, const RasterPen& linePen, const CurvePoints& curve) {
    std::array<RasterPointF, kCurvePointCapacity> points;
    // The clamp keeps a bad count from running past either array, and the span ends at the same
    // count because later entries of the local array are never filled.
    const auto count = static_cast<size_t>(std::clamp(curve.count, 0, kCurvePointCapacity));
    for (size_t i = 0; i < count; ++i) points[i] = {curve.points[i].x, curve.points[i].y};
    g.drawLines(linePen, std::span<const RasterPointF>(points.data(), count));
}

void drawDecayNodes(RasterContext& g, const FrameResources& r, const vector::EqDisplayModel& eq) {
    for (int k = 0; k < vector::kDecayNodeCount; ++k) {
        const float multiplier = eq.decayMultiplier[static_cast<size_t>(k)];
        const float x = displayX(eq.decayFreqHz[static_cast<size_t>(k)]);
        const float y = vector::multToY(multiplier);
        const bool dragged = eq.dragTarget == kDecayNodeTargetBase + k;
        // Discs are painted from largest to smallest, since each covers the middle of the one
        // before; dragging only makes the outer halo more opaque.
        g.fillEllipse(solid(dragged ? 0xBE00E5FF : 0x5A00E5FF), disc(x, y, 16));
        g.fillEllipse(r.cyan, disc(x, y, 9));
        g.fillEllipse(solid(0xFFFFFFFF), disc(x, y, 3));
        char label[24];
        std::snprintf(label, sizeof label, "%.1fx", multiplier);
        drawTextAt(g, label, r.smallFont, x - 10, y - 18, r.cyan);
    }
}

void drawPostNodes(RasterContext& g, const FrameResources& r, const vector::EqDisplayModel& eq) {
    const RasterStringFormat centredNoWrap{platform::kStringAlignmentCenter, platform::kStringAlignmentCenter,
                                           platform::kStringFormatFlagsNoWrap};
    // The clamp keeps u inside the fixed band slots, and a negative count draws nothing.
    for (int u = 0; u < std::clamp(eq.bandCount, 0, vector::kEqBandViewSlots); ++u) {
        const vector::EqBandView& band = eq.bands[static_cast<size_t>(u)];
        const float x = displayX(band.freqHz);
        const float y = vector::gainToY(postNodeLevelDb(band));
        // Selection counts as well as dragging, so a band keeps its strong halo after the drag
        // ends.
        const bool marked = eq.dragTarget == kPostNodeTargetBase + u || eq.selectedBand == u;
        if (marked) {
            // The ring widens as q falls: q 1 gives a radius of 14 + 10 = 24, and q 0.5 gives 38,
            // cut to 30. The floor of 0.1 prevents a division by zero.
            const float ring = std::clamp(14.0f / std::max(band.q, 0.1f) + 10.0f, 9.0f, 30.0f);
            g.drawEllipse(pen(0x73F59E0B), disc(x, y, 2 * ring));
        }
        g.fillEllipse(solid(marked ? 0xC8F59E0B : 0x5AF59E0B), disc(x, y, 18));
        g.fillEllipse(r.amber, disc(x, y, 10));
        g.fillEllipse(solid(0xFFFFFFFF), disc(x, y, 4));
        drawText(g, std::to_string(u + 1), r.smallFont, x - 11, y - 8, 22, 16, true, &centredNoWrap,
                 solid(0xFF0F172A));
        drawTextAt(g, postNodeLabel(band), r.smallFont, x - 16, y + 10, r.amber);
    }
}

void drawSelectedBand(RasterContext& g, const FrameResources& r, const vector::EqDisplayModel& eq) {
    const int32_t u = eq.selectedBand;
    // An index outside the shown bands, such as -1, means that there is nothing to annotate; the
    // test must precede the array access.
    if (u < 0 || u >= std::clamp(eq.bandCount, 0, vector::kEqBandViewSlots)) return;
    const vector::EqBandView& band = eq.bands[static_cast<size_t>(u)];
    const float x = displayX(band.freqHz);
    const float y = vector::gainToY(postNodeLevelDb(band));
    const LayoutRect box{x - 75, eqReadoutTop(y), 150, 16};
    g.fillRectangle(solid(0xE60F172A), toRect(box));
    g.drawRectangle(pen(kAmber), toRect(box));
    drawCentredText(g, r, bandReadoutText(u, band), r.smallFont, box, r.amber);

    for (int j = 0; j < static_cast<int>(kEqTypeButtonTable.size()); ++j) {
        const EqTypeButtonEntry& entry = kEqTypeButtonTable[static_cast<size_t>(j)];
        const LayoutRect button = eqTypeButtonRect(x, y, j);
        const bool current = entry.type == band.type;
        g.fillRectangle(current ? r.amber : solid(0xDC121926), toRect(button));
        g.drawRectangle(pen(current ? 0xFFFFFFFF : 0xFF2D3C50), toRect(button));
        drawCentredText(g, r, entry.label, r.tinyBoldFont, button, solid(current ? 0xFF0A0F19 : 0xFFB4C8DC));
    }
}

}  // namespace

void drawEqCurves(RasterContext& g, const FrameResources& r, const RasterFrameModel& m) {
    const vector::EqDisplayModel& eq = m.eq;
    // A line needs two points, and the nodes share the test, so they stay hidden until their curve
    // has been sampled.
    if (eq.showDecayCurve && m.decayCurve.count >= 2) {
        drawCurve(g, pen(kCyan, 2.4f), m.decayCurve);
        drawDecayNodes(g, r, eq);
    }
    if (eq.showPostCurve && m.postCurve.count >= 2) {
        drawCurve(g, pen(kAmber, 2.4f), m.postCurve);
        drawPostNodes(g, r, eq);
    }
    // This depends on neither curve flag, so the readout and type buttons stay up while the post
    // curve is hidden.
    drawSelectedBand(g, r, eq);
}

}  // namespace editor::gdiplus
