/*
 * Paints a whole frame from back to front, with one set of shared resources made per call. Each
 * region is first tested against the context's clip, so a small repaint skips the painters it
 * doesn't need.
 */
#include "editor/gdiplus/gdi_frame.h"

#include "editor/gdiplus/analysis_area.h"
#include "editor/gdiplus/header_band.h"
#include "editor/gdiplus/knob_row.h"
#include "editor/gdiplus/topology_view.h"
#include "editor/gdiplus/vault_overlay.h"

namespace editor::gdiplus {

namespace {

/// The band of the three chips, which lies between the header and the analysis area.
constexpr LayoutRect chipRegion() {
    // The span is right only while the table lists the chips from left to right.
    const ChipEntry& first = kChipTable.front();
    const ChipEntry& last = kChipTable.back();
    return {first.x, kChipY, last.x + last.width - first.x, kChipHeight};
}

bool visible(RasterContext& g, const LayoutRect& region) { return g.isVisibleRect(toRect(region)); }

}  // namespace

void drawGdiFrame(platform::RasterContext& g, const RasterFrameModel& m) {
    g.setSmoothingMode(platform::kSmoothingModeAntiAlias);
    g.setTextRenderingHint(platform::kTextHintAntiAlias);
    withoutSmoothing(g, [&] { g.fillRectangle(solid(kBackground), toRect(kFrameRect)); });
    const FrameResources r = FrameResources::make();

    if (visible(g, kHeaderRegion)) drawHeaderBand(g, r, m);
    if (visible(g, kAnalysisRegion)) {
        // The order is the stacking: frame, spectrum, curves, then axis and crosshair on top.
        drawAnalysisFrame(g);
        drawSpectrum(g, m);
        drawEqCurves(g, r, m);
        drawAxisAndCrosshair(g, r, m);
    }
    if (visible(g, chipRegion())) drawChips(g, r, m);
    if (visible(g, kTopologyRegion)) drawTopology(g, topologyInput(m), kTopologyRect);
    if (visible(g, kKnobRowRegion)) {
        drawKnobRow(g, r, m);
        drawFooter(g, r, m);
    }
    // The vault comes last because it has to cover the regions beneath it.
    if (m.frame.vaultOpen) drawVaultOverlay(g, m.vault);
}

}  // namespace editor::gdiplus
