/*
 * Draws the analysis display's background and band ruler, the axis strip with the crosshair
 * readout, and the layer chips. Bands and axis ticks both get their x from displayX, so they line
 * up, while the crosshair goes the other way and turns its x back into a frequency. No state is
 * kept between calls: each function paints straight onto the given context from tables and the
 * frame model, so the order of calls decides what lies on top.
 */
#include "editor/gdiplus/analysis_area.h"

#include <cmath>

#include "editor/gdiplus/raster_texts.h"
#include "editor/vector/eq_curves.h"
#include "editor/vector/eq_maps.h"
#include "engine/decay_eq.h"

namespace editor::gdiplus {

namespace {

constexpr uint32_t kBaseR = 6, kBaseG = 9, kBaseB = 14;

/// The ruler's opaque shade of a band colour: (c × weight + base × (255 − weight)) / 255.
Argb rulerShade(const FrequencyBandEntry& b, uint32_t weight) {
    // Integer division drops the fraction: a channel of 255 over base 6 at weight 22 gives (5610 +
    // 1398) / 255 = 27. The weight must not exceed 255, or the unsigned subtraction wraps.
    const auto mix = [weight](uint32_t c, uint32_t base) { return (c * weight + base * (255 - weight)) / 255; };
    return opaque(mix(b.r, kBaseR), mix(b.g, kBaseG), mix(b.b, kBaseB));
}

/// A band's label colour: alpha 165, each channel raised by 40 (216 and above become 255).
Argb rulerLabelColour(const FrequencyBandEntry& b) {
    const auto raise = [](uint32_t c) { return c >= 216 ? 255u : c + 40; };
    return withAlpha(opaque(raise(b.r), raise(b.g), raise(b.b)), 165);
}

// Paints each band's fills before its lines, so the lines stay visible. Only every second band
// tints its body below the strip, which sets neighbours apart by leaving the plain background
// between them.
void drawBandRuler(RasterContext& g, const platform::FontHandle& labelFont, const RasterStringFormat& centred) {
    for (size_t i = 0; i < kFrequencyBandTable.size(); ++i) {
        const FrequencyBandEntry& band = kFrequencyBandTable[i];
        const float x0 = displayX(band.lowHz);
        const float x1 = displayX(band.highHz);
        const float w = x1 - x0;
        const float stripBottom = kDisplayTop + kBandStripHeight;
        if (i % 2 == 1) g.fillRectangle(solid(rulerShade(band, 8)), x0, stripBottom, w, kDisplayBottom - stripBottom);
        g.fillRectangle(solid(rulerShade(band, 22)), x0, kDisplayTop, w, kBandStripHeight);
        const RasterPen line = pen(withAlpha(opaque(band.r, band.g, band.b), 35));
        g.drawLine(line, x0, kDisplayTop, x0, kDisplayBottom);
        g.drawLine(line, x0, stripBottom, x1, stripBottom);
        // Narrower bands keep their shade and lines but get no label.
        if (w >= 44.0f) {
            drawText(g, band.label, labelFont, x0, kDisplayTop, w, kBandStripHeight, true, &centred,
                     solid(rulerLabelColour(band)));
        }
    }
}

}  // namespace

// Catching NaN here keeps a coordinate that is not a number out of the drawing calls.
float displayX(float hz) { return std::isnan(hz) ? kDisplayLeft : vector::freqToX(hz); }

void drawAnalysisFrame(RasterContext& g) {
    const platform::FontHandle labelFont = makeUiFont(7.2f, platform::kFontStyleBold);
    const RasterStringFormat centred{platform::kStringAlignmentCenter, platform::kStringAlignmentCenter, 0};
    withoutSmoothing(g, [&] {
        g.fillRectangle(solid(0xFF06090E), toRect(kDisplayRect));
        g.drawRectangle(pen(0xFF162030), toRect(kDisplayRect));
        g.drawLine(pen(0xFF233750), kDisplayLeft, kDisplayTop, kDisplayRight, kDisplayTop);
        drawBandRuler(g, labelFont, centred);
    });
}

void drawAxisAndCrosshair(RasterContext& g, const FrameResources& r, const RasterFrameModel& m) {
    g.fillRectangle(solid(0xFF0A0E16), toRect(kAxisStripRect));
    g.drawRectangle(pen(0xFF1E293B), toRect(kAxisStripRect));
    const RasterPen tick = pen(kCyan, 1.2f);
    const RasterBrush labelBrush = solid(0xFFB9D2EB);
    for (const AxisTickEntry& t : kAxisTickTable) {
        const float x = displayX(t.hz);
        g.drawLine(tick, x, kDisplayBottom, x, kDisplayBottom + 5);
        // The box is 36 wide and starts 18 to the left, so its centre falls on the tick.
        drawCentredText(g, r, t.label, r.smallFont, {x - 18, kDisplayBottom + 4, 36, 16}, labelBrush);
    }

    const vector::EqDisplayModel& eq = m.eq;
    // The strip and its ticks are painted on every call; the crosshair is left out while a drag
    // target is set.
    if (!eq.crosshairActive || eq.dragTarget != -1) return;
    const auto x = static_cast<float>(eq.crosshairX);
    g.drawLine(pen(0x5A00E5FF), x, kDisplayTop, x, kDisplayBottom);
    const float f = vector::xToFreq(x);
    // Filled from the frame model rather than the engine, so the readout belongs to the same frame
    // as the rest of the painting.
    DecayBands bands;
    bands.freqHz = eq.decayFreqHz;
    bands.multiplier = eq.decayMultiplier;
    const float multiplier = decayMultiplier(f, bands);
    const float gain = static_cast<float>(vector::postResponseDb(eq, f));
    // The time shown is the base decay scaled by the multiplier at this frequency: a base of 2 s
    // and a multiplier of 1.5 read as 3 s.
    const std::string text = crosshairText(f, multiplier, multiplier * rasterDecaySeconds(eq.space, eq.decay), gain);
    // Only the box's left edge depends on the pointer; its height on the display is fixed.
    const LayoutRect box{crosshairBoxLeft(x), kCrosshairBoxY, kCrosshairBoxWidth, kCrosshairBoxHeight};
    g.fillRectangle(solid(0xE6090D14), toRect(box));
    g.drawRectangle(pen(kCyan), toRect(box));
    drawCentredText(g, r, text, r.smallFont, box, r.brightText);
}

void drawChips(RasterContext& g, const FrameResources& r, const RasterFrameModel& m) {
    for (const ChipEntry& chip : kChipTable) {
        // A flag that is neither of the two curves falls through to the spectrum switch, so a
        // further ChipFlag value needs its own branch here.
        const bool on = chip.flag == ChipFlag::decayCurve  ? m.eq.showDecayCurve
                        : chip.flag == ChipFlag::postCurve ? m.eq.showPostCurve
                                                           : m.eq.showSpectrum;
        const RasterRectF rect = toRect(chipRect(chip));
        g.fillRectangle(solid(on ? 0xFF0F1926 : 0xFF0A0E14), rect);
        g.drawRectangle(pen(on ? chip.accent : 0xFF192330), rect);
        drawTextAt(g, chip.label, r.smallFont, chip.x + 6, kChipY + 3, solid(on ? chip.accent : 0xFF788CA5));
    }
}

}  // namespace editor::gdiplus
