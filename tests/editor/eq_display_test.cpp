// The EQ display: curve rebuild values against the engine's own responses, node placement, and
// off-screen renders probed where the nodes, rings, selector, spectrum and readouts must stand.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "editor/eq_display_reader.h"
#include "editor/vector/draw_ops.h"
#include "editor/vector/eq_display.h"
#include "editor/vector/eq_display_tables.h"
#include "editor/vector/eq_maps.h"
#include "editor/vector/eq_node_layout.h"
#include "editor/vector/eq_nodes.h"
#include "editor/vector/eq_readouts.h"
#include "plugin/plugin_instance.h"

namespace {

using namespace editor::vector;
using platform::OffscreenImage;

int red(uint32_t argb) { return static_cast<int>((argb >> 16) & 0xFF); }
int green(uint32_t argb) { return static_cast<int>((argb >> 8) & 0xFF); }
int blue(uint32_t argb) { return static_cast<int>(argb & 0xFF); }
int alpha(uint32_t argb) { return static_cast<int>(argb >> 24); }

// Close to an opaque colour in hue (straight alpha), at any opacity above zero.
bool hasColour(uint32_t argb, platform::Colour c, int tolerance = 24) {
    return alpha(argb) > 0 && std::abs(red(argb) - static_cast<int>(c.r * 255.0f)) <= tolerance &&
           std::abs(green(argb) - static_cast<int>(c.g * 255.0f)) <= tolerance &&
           std::abs(blue(argb) - static_cast<int>(c.b * 255.0f)) <= tolerance;
}

std::unique_ptr<OffscreenImage> blankFrame() { return OffscreenImage::create(1180, 740); }

uint32_t at(const OffscreenImage& image, float x, float y) {
    return image.pixel(static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y)));
}

// --- Curve rebuild ---------------------------------------------------------------------------

class CurveRebuild : public ::testing::Test {
protected:
    CurveRebuild() : instance(nullptr, nullptr) {}
    EqDisplayModel model() const { return editor::readEqDisplayModel(instance); }
    PluginInstance instance;
    EqCurveGeometry geometry;
};

TEST_F(CurveRebuild, PostCurveIsTheEnginesSummedResponseAcrossTheDisplay) {
    ReverbEngine& engine = instance.engine;
    engine.setEqBandGain(2, 12.0f);
    engine.setEqBandGain(5, -6.0f);
    engine.setEqBandType(3, kEqNotch);
    ASSERT_EQ(engine.addEqBand(120.0f, 9.0f, 2.0f), 6);

    rebuildEqCurves(model(), geometry);
    EXPECT_FLOAT_EQ(geometry.postPoints.front().x, 12.0f);
    EXPECT_FLOAT_EQ(geometry.postPoints.back().x, 1168.0f);
    for (const platform::Point& p : geometry.postPoints) {
        EXPECT_NEAR(p.y, gainToY(engine.eqResponseDb(xToFreq(p.x))), 1e-3f) << "x " << p.x;
    }
    EXPECT_EQ(geometry.bandCurveCount, 7);
}

TEST_F(CurveRebuild, DecayCurveIsTheDecayResponseHeldToTheQuarterToFourRange) {
    ReverbEngine& engine = instance.engine;
    engine.setDecayBandMultiplier(1, 2.0f);
    engine.setDecayBandMultiplier(4, 0.25f);
    rebuildEqCurves(model(), geometry);
    for (const platform::Point& p : geometry.decayPoints) {
        const float expected = std::clamp(engine.decayMultiplierAt(xToFreq(p.x)), 0.25f, 4.0f);
        EXPECT_NEAR(p.y, multToY(expected), 1e-3f) << "x " << p.x;
    }

    for (int k = 0; k < 5; ++k) engine.setDecayBandMultiplier(k, 4.0f);
    rebuildEqCurves(model(), geometry);
    EXPECT_FLOAT_EQ(geometry.decayPoints[110].y, 236.0f) << "a product above ×4 is held at ×4";
}

TEST_F(CurveRebuild, EachBandCurveShowsOnlyItsOwnBandAndADisabledBandLiesFlat) {
    ReverbEngine& engine = instance.engine;
    for (int n = 0; n < 6; ++n) engine.setEqBandGain(n, 0.0f);
    engine.setEqBandGain(2, 12.0f);
    EqDisplayModel m = model();
    m.bands[1].enabled = false;
    m.bands[1].b0 = 4.0;  // would show +12 dB if it were drawn
    rebuildEqCurves(m, geometry);

    const auto& peak = geometry.bandPoints[2];
    const auto top = std::min_element(peak.begin(), peak.end(), [](auto a, auto b) { return a.y < b.y; });
    EXPECT_NEAR(xToFreq(top->x), 850.0f, 80.0f) << "the peak's curve tops out at its frequency";
    EXPECT_NEAR(top->y, gainToY(12.0f), 3.0f);
    for (const platform::Point& p : geometry.bandPoints[1]) EXPECT_FLOAT_EQ(p.y, 453.0f);
    for (const platform::Point& p : geometry.bandPoints[4]) EXPECT_NEAR(p.y, 453.0f, 1e-3f) << "a 0 dB bell";
}

TEST_F(CurveRebuild, CurvesAreRebuiltWhenDirtyOrMissingAndOnlyThen) {
    auto image = blankFrame();
    EqDisplayCache cache;
    EqDisplayModel m = model();
    m.curvesDirty = false;
    EXPECT_TRUE(drawEqDisplay(image->canvas(), m, cache)) << "nothing built yet";
    EXPECT_FALSE(drawEqDisplay(image->canvas(), m, cache));
    m.curvesDirty = true;
    EXPECT_TRUE(drawEqDisplay(image->canvas(), m, cache));
    cache.release();
    m.curvesDirty = false;
    EXPECT_TRUE(drawEqDisplay(image->canvas(), m, cache)) << "released with the window's resources";
}

// --- Node placement --------------------------------------------------------------------------

TEST(EqNodePlacement, PassFiltersShowTheirQNotchesSitOnZeroOthersShowTheirGain) {
    struct Case {
        int32_t type;
        float gainDb, q, expectedY;
    };
    const Case cases[] = {
        {kEqNotch, 12.0f, 1.0f, 453.0f},
        {kEqHighPass, 9.0f, 0.707f, 453.0f},
        {kEqHighPass, 9.0f, 1.414f, gainToY(16.0f * std::log10(2.0f))},  // about +4.8 dB
        {kEqLowPass, 0.0f, 0.3535f, gainToY(-16.0f * std::log10(2.0f))},
        {kEqHighPass, 0.0f, 100.0f, 236.0f},  // Q 18 would be +22.5 dB: held at the top
        {kEqBell, 6.0f, 1.0f, gainToY(6.0f)},
        {kEqHighShelf, -12.0f, 0.707f, gainToY(-12.0f)},
        {9, 3.0f, 1.0f, gainToY(3.0f)},  // an unknown code is drawn as the bell it is processed as
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(nodeY(c.gainDb, c.type, c.q), c.expectedY, 1e-3f) << "type " << c.type << " q " << c.q;
    }
    EXPECT_NEAR(gainToY(16.0f * std::log10(2.0f)), gainToY(4.8f), 0.3f) << "a Q of 1.414 shows about +4.8 dB";
}

// --- Renders ---------------------------------------------------------------------------------

EqDisplayModel oneBand(int32_t type, float freqHz, float gainDb, float q) {
    EqDisplayModel m;
    m.bandCount = 1;
    m.bands[0].type = type;
    m.bands[0].freqHz = freqHz;
    m.bands[0].gainDb = gainDb;
    m.bands[0].q = q;
    return m;
}

TEST(EqDisplayRender, ANotchNodeSitsOnTheZeroDbLine) {
    auto image = blankFrame();
    drawPostNodes(image->canvas(), oneBand(kEqNotch, 1000.0f, 12.0f, 1.0f));
    const float x = freqToX(1000.0f);
    EXPECT_TRUE(hasColour(at(*image, x, 453.0f), kBandPalette[0])) << std::hex << at(*image, x, 453.0f);
    EXPECT_EQ(alpha(at(*image, x, gainToY(12.0f))), 0) << "not where its gain would put it";
}

TEST(EqDisplayRender, ASelectedNodeHasItsHaloAndQRingAndAPlainNodeHasNeither) {
    const float q = 1.4f;
    const float x = freqToX(1000.0f);
    const float y = gainToY(6.0f);
    const float ring = 13.0f / q + 10.0f;  // 19.3

    EqDisplayModel m = oneBand(kEqBell, 1000.0f, 6.0f, q);
    m.selectedBand = 0;
    auto selected = blankFrame();
    drawPostNodes(selected->canvas(), m);
    const uint32_t halo = at(*selected, x, y - 10.0f);  // inside r + 6 = 12.5, outside the body
    EXPECT_TRUE(hasColour(halo, kBandPalette[0])) << std::hex << halo;
    EXPECT_NEAR(alpha(halo), 0.34 * 255, 12);
    EXPECT_TRUE(hasColour(at(*selected, x + ring, y), kBandPalette[0])) << "the Q ring";
    EXPECT_TRUE(hasColour(at(*selected, x - ring, y), kBandPalette[0]));
    EXPECT_EQ(alpha(at(*selected, x + 16.0f, y)), 0) << "between halo and ring";

    m.selectedBand = -1;
    auto plain = blankFrame();
    drawPostNodes(plain->canvas(), m);
    EXPECT_EQ(alpha(at(*plain, x, y - 10.0f)), 0);
    EXPECT_EQ(alpha(at(*plain, x + ring, y)), 0);
    EXPECT_TRUE(hasColour(at(*plain, x, y), kBandPalette[0])) << "the body";

    m.dragTarget = 20;
    auto dragged = blankFrame();
    drawPostNodes(dragged->canvas(), m);
    EXPECT_TRUE(hasColour(at(*dragged, x + ring, y), kBandPalette[0])) << "a dragged band shows its ring too";
}

TEST(EqDisplayRender, TheSelectedBandsTypeSelectorMarksItsCurrentType) {
    EqDisplayModel m = oneBand(kEqHighShelf, 1000.0f, 0.0f, 0.707f);
    m.selectedBand = 0;
    auto image = blankFrame();
    drawPostNodes(image->canvas(), m);
    const platform::Point origin = typeSelectorOrigin({freqToX(1000.0f), 453.0f});
    EXPECT_FLOAT_EQ(origin.y, 453.0f - 46.0f);
    const platform::Colour amber = platform::colour255(246, 178, 52);
    for (int i = 0; i < 6; ++i) {
        const platform::Rect r = typeButtonRect(origin, i);
        const uint32_t fill = at(*image, r.left + 3.0f, r.top + 8.0f);
        EXPECT_EQ(hasColour(fill, amber), kTypeButtonTable[static_cast<size_t>(i)].type == kEqHighShelf)
            << kTypeButtonTable[static_cast<size_t>(i)].label << std::hex << " " << fill;
    }
    EXPECT_FLOAT_EQ(typeSelectorOrigin({100.0f, 280.0f}).y, 302.0f) << "below a node near the top";
    EXPECT_FLOAT_EQ(typeSelectorOrigin({30.0f, 400.0f}).x, 22.0f);
    EXPECT_FLOAT_EQ(typeSelectorOrigin({1160.0f, 400.0f}).x, 1003.0f);
}

TEST(EqDisplayRender, DecayNodesShowAValueTagWhileHovered) {
    EqDisplayModel m;
    m.bandCount = 0;
    m.decayMultiplier[2] = 2.0f;
    m.hoverNode = 12;
    auto image = blankFrame();
    drawDecayNodes(image->canvas(), m);
    const platform::Point node = decayNodeCentre(1500.0f, 2.0f);
    EXPECT_TRUE(hasColour(at(*image, node.x, node.y), kDecayNodeColour));
    EXPECT_GT(alpha(at(*image, node.x - 22.0f, node.y - 18.0f)), 200) << "the tag box";
    const platform::Point other = decayNodeCentre(400.0f, 1.0f);
    EXPECT_EQ(alpha(at(*image, other.x - 22.0f, other.y - 18.0f)), 0);
}

TEST(EqDisplayRender, CrosshairTextSwitchesToKilohertzAt1000Hz) {
    EXPECT_EQ(std::string(crosshairText(999.0f, 0.0f, 100.0f).data()), "999 Hz  |  +0.0 dB  |  100%");
    EXPECT_EQ(std::string(crosshairText(1000.0f, -3.25f, 50.0f).data()), "1.00 kHz  |  -3.2 dB  |  50%");
    EXPECT_EQ(std::string(crosshairText(20000.0f, 18.0f, 400.0f).data()), "20.00 kHz  |  +18.0 dB  |  400%");
}

TEST(EqDisplayRender, CrosshairPillFollowsThePointerInsideItsLimitsAndHidesDuringADrag) {
    struct Case {
        int px, py;
        float left, top;
    };
    const Case cases[] = {{600, 400, 504, 370}, {20, 400, 60, 370}, {1160, 400, 928, 370}, {600, 282, 504, 296}};
    for (const Case& c : cases) {
        const platform::Rect r = crosshairPillRect(c.px, c.py);
        EXPECT_FLOAT_EQ(r.left, c.left) << c.px << "," << c.py;
        EXPECT_FLOAT_EQ(r.top, c.top) << c.px << "," << c.py;
        EXPECT_FLOAT_EQ(r.width(), 192.0f);
        EXPECT_FLOAT_EQ(r.height(), 20.0f);
    }

    EqDisplayModel m;
    m.crosshairActive = true;
    m.crosshairX = 600;
    m.crosshairY = 400;
    auto shown = blankFrame();
    drawCrosshair(shown->canvas(), m);
    EXPECT_GT(alpha(at(*shown, 506.0f, 372.0f)), 200) << "the pill";
    m.dragTarget = 22;
    auto hidden = blankFrame();
    drawCrosshair(hidden->canvas(), m);
    EXPECT_EQ(alpha(at(*hidden, 506.0f, 372.0f)), 0);
}

TEST(EqDisplayRender, LevelReadoutTexts) {
    EXPECT_EQ(std::string(levelReadoutText(0.0f, 0.0f, 0.0f).data()), "Tail: -∞ dB   Out: -∞ dB");
    EXPECT_EQ(std::string(levelReadoutText(1e-4f, 1e-4f, 0.0f).data()), "Tail: -∞ dB   Out: -∞ dB");
    EXPECT_EQ(std::string(levelReadoutText(0.5f, 0.0f, 0.0f).data()), "Tail: -6.0 dB   Out: -60.0 dB");
    EXPECT_EQ(std::string(levelReadoutText(0.0f, 0.1f, 1.0f).data()), "Tail: -60.0 dB   Out: 0.0 dB");
    EXPECT_EQ(std::string(levelReadoutText(std::nanf(""), 0.0f, 0.0f).data()), "Tail: -∞ dB   Out: -∞ dB");
}

TEST(EqDisplayRender, ASilentOutputReadsMinusInfinityInTheFooter) {
    EqDisplayModel m;
    auto footer = blankFrame();
    drawEqFooter(footer->canvas(), m);
    auto expected = blankFrame();
    drawTextInRect(expected->canvas(), "Tail: -∞ dB   Out: -∞ dB", platform::textSmall, {952, 704, 1164, 730},
                   platform::colour255(168, 188, 210, 0.9f), platform::TextAlign::trailing);
    int inked = 0;
    for (int y = 704; y <= 730; ++y) {
        for (int x = 944; x < 1170; ++x) {
            ASSERT_EQ(footer->pixel(x, y), expected->pixel(x, y)) << x << "," << y;
            inked += alpha(footer->pixel(x, y)) > 0 ? 1 : 0;
        }
    }
    EXPECT_GT(inked, 100);
}

// The footer draws the readout's words and numbers one after another: they must stand where the
// whole line's glyphs stand. A glyph's edge may differ by a few levels, as the rasteriser puts
// glyphs at fractions of a pixel and a piece starts at another fraction than its glyph did within
// the line; the picture's tolerance holds.
TEST(EqDisplayRender, TheLevelReadoutLooksLikeItsWholeLine) {
    struct Meters {
        float tail, left, right;
    };
    for (const Meters& meters : {Meters{0.5f, 0.25f, 0.3f}, Meters{0.0f, 0.1f, 1.0f}, Meters{0.0123f, 0.9f, 0.0f},
                                 Meters{1.7f, 0.001f, 0.002f}}) {
        EqDisplayModel m;
        m.tailMeter = meters.tail;
        m.outMeterL = meters.left;
        m.outMeterR = meters.right;
        auto footer = blankFrame();
        drawEqFooter(footer->canvas(), m);
        auto expected = blankFrame();
        drawTextInRect(expected->canvas(), levelReadoutText(m.tailMeter, m.outMeterL, m.outMeterR).data(),
                       platform::textSmall, kLevelReadoutRect, platform::colour255(168, 188, 210, 0.9f),
                       platform::TextAlign::trailing);
        const std::string text = levelReadoutText(m.tailMeter, m.outMeterL, m.outMeterR).data();
        int worst = 0;
        int inked = 0;
        for (int y = 704; y <= 730; ++y) {
            for (int x = 944; x < 1170; ++x) {
                const uint32_t a = footer->pixel(x, y);
                const uint32_t b = expected->pixel(x, y);
                for (int shift = 0; shift < 32; shift += 8) {
                    worst = std::max(worst, std::abs(static_cast<int>((a >> shift) & 0xFF) -
                                                     static_cast<int>((b >> shift) & 0xFF)));
                }
                inked += alpha(a) > 0 ? 1 : 0;
            }
        }
        EXPECT_LE(worst, 12) << text;
        EXPECT_GT(inked, 100) << text;
    }
}

TEST(EqDisplayRender, LayerTogglesShowTheirState) {
    EqDisplayModel m;
    m.showPostCurve = false;
    auto image = blankFrame();
    drawEqFooter(image->canvas(), m);
    EXPECT_TRUE(hasColour(at(*image, 765, 717), platform::colour255(18, 44, 68), 6)) << "Decay on";
    EXPECT_TRUE(hasColour(at(*image, 827, 717), platform::colour255(12, 17, 27), 6)) << "Post off";
    EXPECT_TRUE(hasColour(at(*image, 885, 717), platform::colour255(42, 38, 28), 6)) << "Spec on";
}

TEST(EqDisplayRender, LiveSpectrumFillsBelowItsLineAndTrailsNeedALevel) {
    EqDisplayModel m;
    m.bandCount = 0;
    m.showDecayCurve = m.showPostCurve = false;
    EqDisplayCache cache;

    auto silent = blankFrame();
    drawSpectrum(silent->canvas(), m, cache.spectrum);
    for (uint32_t p : silent->pixels()) ASSERT_EQ(alpha(p), 0) << "silence draws nothing";

    m.displaySpectrum.fill(0.5f);  // line at y = 453
    auto live = blankFrame();
    drawSpectrum(live->canvas(), m, cache.spectrum);
    EXPECT_EQ(alpha(at(*live, 600, 400)), 0);
    EXPECT_GT(alpha(at(*live, 600, 453)), 150) << "the line";
    EXPECT_GT(alpha(at(*live, 600, 520)), 0) << "the area under it";

    m.displaySpectrum.fill(0.0f);
    m.spectrumHistoryIndex = 4;
    m.spectrumHistory[(4 + 10) % 12].fill(0.8f);  // the newest trail (age 0): y = 322.8
    m.spectrumHistory[(4 + 1) % 12].fill(0.003f);  // the oldest, too faint to draw
    auto trails = blankFrame();
    drawSpectrum(trails->canvas(), m, cache.spectrum);
    EXPECT_GT(alpha(at(*trails, 600, 323)), 0);
    EXPECT_EQ(alpha(at(*trails, 600, 668)), 0);
}

TEST(EqDisplayRender, SpectrumGradientIsReusedUntilTheColourMoves) {
    SpectrumFillCache cache;
    const platform::Colour glow = platform::colour255(232, 186, 118);
    const platform::Paint& first = spectrumFillPaint(cache, glow);
    EXPECT_EQ(first.kind, platform::PaintKind::linear);
    EXPECT_NEAR(first.stops[0].colour.a, 0.34f, 1e-6f);
    platform::Colour nudged = glow;
    nudged.g += 0.001f;
    spectrumFillPaint(cache, nudged);
    EXPECT_FLOAT_EQ(cache.glow.g, glow.g) << "kept";
    nudged.g += 0.01f;
    spectrumFillPaint(cache, nudged);
    EXPECT_FLOAT_EQ(cache.glow.g, nudged.g) << "rebuilt";
}

TEST(EqDisplayRender, AWholeDisplayDrawsInEveryThemeWithAnimationRunning) {
    PluginInstance instance(nullptr, nullptr);
    EqDisplayModel m = editor::readEqDisplayModel(instance);
    m.tailLevel = 0.6f;
    m.transientPulse = 0.5f;
    m.ripples[0] = {120.0f, 500.0f, 0.8f, 0.4f, true};
    m.selectedBand = 3;
    m.crosshairActive = true;
    m.crosshairX = 300;
    m.crosshairY = 300;
    m.displaySpectrum.fill(0.3f);
    for (int theme = 0; theme < 3; ++theme) {
        m.theme = theme;
        auto image = blankFrame();
        EqDisplayCache cache;
        drawEqDisplay(image->canvas(), m, cache);
        EXPECT_TRUE(hasColour(at(*image, freqToX(2800.0f), nodeY(m.bands[3].gainDb, m.bands[3].type, m.bands[3].q)),
                              kBandPalette[3], 40))
            << "theme " << theme;
    }
}

}  // namespace
