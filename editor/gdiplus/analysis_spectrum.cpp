#include <algorithm>
#include <array>
#include <span>

#include "editor/gdiplus/analysis_area.h"

namespace editor::gdiplus {

namespace {

constexpr int kBins = vector::kSpectrumViewBins;
constexpr float kDisplayHeight = kDisplayBottom - kDisplayTop;
constexpr Argb kWaterfallRgb = 0x8A2BE2;

using BinX = std::array<float, kBins + 1>;  ///< the last is the display's right edge

/// The closed area under a spectrum scaled by `scale`, from the display's bottom-left corner to
/// its bottom-right corner.
void fillSpectrumArea(RasterContext& g, const BinX& x, const std::array<float, kBins>& values, float scale,
                      Argb colour) {
    std::array<RasterPointF, kBins + 2> points;
    points[0] = {kDisplayLeft, kDisplayBottom};
    for (size_t j = 0; j < static_cast<size_t>(kBins); ++j) {
        points[j + 1] = {x[j], kDisplayBottom - std::min(scale * values[j], kDisplayHeight)};
    }
    points[kBins + 1] = {kDisplayRight, kDisplayBottom};
    g.fillPolygon(solid(colour), points);
}

void drawBars(RasterContext& g, const BinX& x, const RasterFrameModel& m) {
    const RasterBrush gradient = RasterBrush::linear({kDisplayLeft, kDisplayBottom}, {kDisplayLeft, kDisplayTop},
                                                     0x780A1E4B, 0xF000E5FF);
    const RasterBrush cap = solid(0xFFEBFFFF);
    const RasterBrush dot = solid(0xE6FFFFFF);
    // Every bar stands on the display's bottom edge, so the bars are one polygon walking along
    // that edge (the joins have no area): one gradient fill instead of 256, which is most of a
    // loud spectrum's cost. Bars of neighbouring bins never overlap (at least 4.5 px apart,
    // at most that wide less 2 px, down to 4).
    std::array<RasterPointF, 4 * kBins> bars;
    size_t corners = 0;
    for (size_t j = 0; j < static_cast<size_t>(kBins); ++j) {
        const float width = std::clamp(x[j + 1] - x[j] - 2.0f, 4.0f, 22.0f);
        const float h = std::min(165.0f * m.eq.displaySpectrum[j], kDisplayHeight);
        if (!(h > 1.5f)) continue;
        const float left = x[j] - width / 2, right = left + width, top = kDisplayBottom - h;
        bars[corners++] = {left, kDisplayBottom};
        bars[corners++] = {left, top};
        bars[corners++] = {right, top};
        bars[corners++] = {right, kDisplayBottom};
    }
    if (corners > 0) {
        g.fillPolygon(gradient, std::span<const RasterPointF>(bars.data(), corners), platform::kFillModeWinding);
    }
    for (size_t j = 0; j < static_cast<size_t>(kBins); ++j) {
        const float width = std::clamp(x[j + 1] - x[j] - 2.0f, 4.0f, 22.0f);
        const float h = std::min(165.0f * m.eq.displaySpectrum[j], kDisplayHeight);
        if (h > 1.5f) g.fillRectangle(cap, x[j] - width / 2, kDisplayBottom - h, width, 2);
        const float p = m.inputSpectrum[j];
        if (p > 0.02f) {
            g.fillRectangle(dot, x[j] - 1.5f, kDisplayBottom - std::min(165.0f * p, kDisplayHeight) - 2, 3, 3);
        }
    }
}

}  // namespace

void drawSpectrum(RasterContext& g, const RasterFrameModel& m) {
    if (!m.eq.showSpectrum) return;
    BinX x;
    for (size_t j = 0; j < static_cast<size_t>(kBins); ++j) x[j] = displayX(m.binFrequency[j]);
    x[kBins] = kDisplayRight;

    for (const int k : {0, 6}) {
        const auto alpha = static_cast<uint32_t>(58.0f * (1.0f - static_cast<float>(k) / 12.0f));
        if (alpha < 3) continue;
        constexpr int rows = vector::kSpectrumViewRows;
        const int row = ((m.eq.spectrumHistoryIndex + 11 - k) % rows + rows) % rows;
        fillSpectrumArea(g, x, m.eq.spectrumHistory[static_cast<size_t>(row)], 155.0f, alpha << 24 | kWaterfallRgb);
    }
    fillSpectrumArea(g, x, m.eq.displaySpectrum, 170.0f, 0x730091C8);
    withoutSmoothing(g, [&] { drawBars(g, x, m); });
}

}  // namespace editor::gdiplus
