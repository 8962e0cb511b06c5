#include "editor/vector/spectrum_view.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "editor/vector/eq_display_tables.h"
#include "editor/vector/theme_colours.h"

namespace editor::vector {

using platform::Colour;
using platform::GradientStop;
using platform::Paint;
using platform::Path;
using platform::Point;
using platform::VectorCanvas;

namespace {

constexpr int kLastBin = kSpectrumViewBins - 1;

/// A stroke whose full-coverage opacity changes a channel by fewer levels than this shows nothing.
constexpr float kInvisibleLevels = 1.5f;

/// History rows drawn as trails, oldest first, as offsets from the row the next tick writes.
constexpr std::array<int, 6> kTrailRowOffsets{1, 3, 5, 7, 9, 10};

Colour withAlpha(Colour c, float alpha) {
    c.a = alpha;
    return c;
}

float level(float value) { return std::isfinite(value) ? std::clamp(value, 0.0f, 1.0f) : 0.0f; }

float binX(int bin) { return 12.0f + 1156.0f * static_cast<float>(bin) / 255.0f; }

// A trail of age n (0 newest of the trails .. 5 oldest) into points; false when it shows nothing.
bool trailPoints(const std::array<float, kSpectrumViewBins>& row, int n, std::vector<Point>& points) {
    points.clear();
    const float sink = 1.1f * static_cast<float>(n);
    bool visible = false;
    auto add = [&](int bin, float value) {
        visible = visible || value > 0.004f;
        points.push_back({binX(bin), std::min(670.0f, (1.0f - value) * 434.0f + 236.0f + sink)});
    };
    if (n > 1) {
        // The older trails take every second bin, each the louder of the pair.
        for (int bin = 0; bin < kLastBin; bin += 2) {
            add(bin, std::max(level(row[static_cast<size_t>(bin)]), level(row[static_cast<size_t>(bin + 1)])));
        }
        add(kLastBin, level(row[kLastBin]));
    } else {
        for (int bin = 0; bin <= kLastBin; ++bin) add(bin, level(row[static_cast<size_t>(bin)]));
    }
    return visible;
}

void drawTrails(VectorCanvas& canvas, const EqDisplayModel& model, const SpectrumColours& colours,
                std::vector<Point>& points) {
    const int newest = std::clamp<int32_t>(model.spectrumHistoryIndex, 0, kSpectrumViewRows - 1);
    for (size_t t = 0; t < kTrailRowOffsets.size(); ++t) {
        const int n = 5 - static_cast<int>(t);
        const int i = static_cast<int>(t) + 1;  // 1 oldest .. 6 newest
        const int row = (newest + kTrailRowOffsets[t]) % kSpectrumViewRows;
        const float share = static_cast<float>(i) / 7.0f;
        const float q = 0.28f * (share * share);
        // The oldest trail's brighter pen (opacity 0.005) moves no channel by more than a level
        // even where it covers a pixel whole: the eye cannot tell it, so it is not drawn.
        if (0.9f * q * 255.0f < kInvisibleLevels) continue;
        if (!trailPoints(model.spectrumHistory[static_cast<size_t>(row)], n, points)) continue;
        const std::array<platform::GraphPen, 2> pens{{
            {withAlpha(colours.glow, 0.56f * q), 0.45f * static_cast<float>(n) + 5.8f},
            {withAlpha(colours.line, 0.9f * q), 1.25f},
        }};
        canvas.strokeGraph(points, pens);
    }
}

void drawLiveSpectrum(VectorCanvas& canvas, const EqDisplayModel& model, const SpectrumColours& colours,
                      SpectrumCache& cache) {
    bool any = false;
    for (float value : model.displaySpectrum) any = any || level(value) > 0.0f;
    if (!any) return;

    std::vector<Point>& line = cache.line;
    line.clear();
    for (int bin = 0; bin <= kLastBin; ++bin) {
        line.push_back({binX(bin), (1.0f - level(model.displaySpectrum[static_cast<size_t>(bin)])) * 434.0f + 236.0f});
    }

    canvas.fillUnderGraph(line, 670.0f, spectrumFillPaint(cache.fill, colours.glow));
    const std::array<platform::GraphPen, 2> pens{{{withAlpha(colours.glow, 0.32f), 4.0f},
                                                  {withAlpha(colours.line, 0.92f), 1.35f}}};
    canvas.strokeGraph(line, pens);
}

bool near(Colour a, Colour b) {
    return std::fabs(a.r - b.r) <= 0.002f && std::fabs(a.g - b.g) <= 0.002f && std::fabs(a.b - b.b) <= 0.002f;
}

}  // namespace

const Paint& spectrumFillPaint(SpectrumFillCache& cache, Colour glow) {
    if (!cache.valid || !near(cache.glow, glow)) {
        cache.paint = Paint::linear({0.0f, 236.0f}, {0.0f, 670.0f},
                                    {GradientStop{0.0f, withAlpha(glow, 0.34f)},
                                     GradientStop{0.55f, withAlpha(glow, 0.13f)},
                                     GradientStop{1.0f, withAlpha(glow, 0.02f)}});
        cache.glow = glow;
        cache.valid = true;
    }
    return cache.paint;
}

void drawSpectrum(VectorCanvas& canvas, const EqDisplayModel& model, SpectrumCache& cache) {
    const SpectrumColours& colours = kSpectrumColours[static_cast<size_t>(themeIndex(model.theme))];
    drawTrails(canvas, model, colours, cache.trail);
    drawLiveSpectrum(canvas, model, colours, cache);
}

}  // namespace editor::vector
