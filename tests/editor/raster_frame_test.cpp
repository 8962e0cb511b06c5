// The raster frame's layout, drawn as whole frames off-screen and probed pixel by pixel.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>

#include "editor/gdiplus/analysis_area.h"
#include "editor/gdiplus/gdi_frame.h"
#include "editor/gdiplus/raster_frame.h"
#include "editor/gdiplus/raster_texts.h"
#include "editor/gdiplus/topology_tables.h"
#include "editor/vector/eq_maps.h"
#include "plugin/plugin_instance.h"

namespace {

using editor::gdiplus::RasterFrameModel;
using platform::Argb;
using platform::RasterBitmap;

/// Draws whole frames off-screen.
struct Frame {
    std::unique_ptr<RasterBitmap> bitmap = RasterBitmap::create(1180, 740);
    // The bitmap's initialiser runs before this body, so drawing has a target. The whole frame is
    // painted here and the model is not kept, so a test may change its model afterwards without
    // affecting a frame already made.
    explicit Frame(const RasterFrameModel& model) { editor::gdiplus::drawGdiFrame(bitmap->graphics(), model); }
    Argb at(int x, int y) const { return bitmap->pixel(x, y); }
};

// Shifts by 24, 16, 8 or 0 for alpha, red, green or blue; the shift binds tighter than the mask,
// so no parentheses are needed.
int channel(Argb colour, int shift) { return static_cast<int>(colour >> shift & 0xFF); }
int red(Argb c) { return channel(c, 16); }
int green(Argb c) { return channel(c, 8); }
int blue(Argb c) { return channel(c, 0); }

/// True when every channel lies within `tolerance` of the expected colour's.
::testing::AssertionResult near(Argb actual, Argb expected, int tolerance = 2) {
    // Alpha is compared as well, so a pixel with the right colour but the wrong opacity fails.
    for (const int shift : {24, 16, 8, 0}) {
        if (std::abs(channel(actual, shift) - channel(expected, shift)) > tolerance) {
            return ::testing::AssertionFailure() << std::hex << "0x" << actual << " is not near 0x" << expected;
        }
    }
    return ::testing::AssertionSuccess();
}

/// Straight-alpha source over an opaque destination.
Argb over(Argb destination, Argb source) {
    const int a = channel(source, 24);
    Argb out = 0xFF000000;
    for (const int shift : {16, 8, 0}) {
        // Adding 127 before the division rounds to the nearest value. Green 229 at alpha 13 over
        // 22 gives (2977 + 5324 + 127) / 255, which is 33.
        const int c = (channel(source, shift) * a + channel(destination, shift) * (255 - a) + 127) / 255;
        out |= static_cast<Argb>(c) << shift;
    }
    return out;
}

/// The pixels where two frames differ, within a rectangle.
struct Difference {
    // The bounds start inverted so that the first differing pixel sets both. While count is 0 they
    // hold no position, so check the count before using them.
    int count = 0, minX = 100000, maxX = -1;
};
// The right and bottom limits are exclusive. Both frames must cover the rectangle, as no bounds
// are checked here.
Difference difference(const Frame& a, const Frame& b, int x0, int y0, int x1, int y1) {
    Difference d;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            if (a.at(x, y) == b.at(x, y)) continue;
            ++d.count;
            d.minX = std::min(d.minX, x);
            d.maxX = std::max(d.maxX, x);
        }
    }
    return d;
}

TEST(RasterFrame, NoModelButtonIsLitForModelsWithoutOne) {
    constexpr Argb kIdleFill = 0xFF0A0E16;
    constexpr Argb kCurrentFill = 0xFF0C2332;
    for (int model = 0; model < 16; ++model) {
        RasterFrameModel m;
        m.frame.model = model;
        const Frame frame(m);
        for (const auto& button : editor::gdiplus::kModelButtonTable) {
            // Compares every button with every model index, so a model that has no button must
            // leave the whole row idle rather than light a neighbour.
            const Argb expected = button.model == model ? kCurrentFill : kIdleFill;
            EXPECT_EQ(frame.at(static_cast<int>(button.x) + 4, 52), expected)
                << "model " << model << ", button " << button.label;
        }
    }
}

/// One state and a pixel that must show a colour for it.
struct StateProbe {
    // The setter changes a default model, so an empty one probes the default state itself.
    const char* what;
    std::function<void(RasterFrameModel&)> set;
    int x, y;
    Argb expected;
};

TEST(RasterFrame, StatesShowInTheirControlsColours) {
    // On and off states share a pixel where possible, so the colour change can come only from the
    // state. The duck meter fills upwards: at 0.5 its edge lies between y 599, lit, and y 597,
    // unlit. A value of 7.0 must still light y 582 near the top, the same as a full meter would.
    const StateProbe probes[] = {
        {"FREEZE off", [](RasterFrameModel&) {}, 495, 690, 0xFF0E141E},
        {"FREEZE on", [](RasterFrameModel& m) { m.frame.freeze = true; }, 495, 690, 0xFF004B6E},
        {"LOCK MIX on", [](RasterFrameModel& m) { m.frame.lockMix = true; }, 610, 690, 0xFF50320A},
        {"RANDOM", [](RasterFrameModel&) {}, 725, 690, 0xFF1E0C1C},
        {"power button", [](RasterFrameModel&) {}, 1120, 18, 0xFF27C93F},
        {"bypassed", [](RasterFrameModel& m) { m.frame.bypassed = true; }, 1120, 18, 0xFF6E737D},
        {"spectrum chip on", [](RasterFrameModel&) {}, 1058, 91, 0xFF0F1926},
        {"spectrum chip off", [](RasterFrameModel& m) { m.eq.showSpectrum = false; }, 1058, 91, 0xFF0A0E14},
        {"report button", [](RasterFrameModel&) {}, 998, 34, 0xFF0D1118},
        {"report button hovered", [](RasterFrameModel& m) { m.frame.hoverReportButton = true; }, 998, 34, 0xFF161D28},
        {"idle badge dot", [](RasterFrameModel&) {}, 1019, 25, 0xFF6EC3E4},
        {"up-to-date badge dot",
         [](RasterFrameModel& m) { m.update.state = editor::gdiplus::kUpdateUpToDate; }, 1019, 25, 0xFF2DB987},
        {"update badge dot", [](RasterFrameModel& m) { m.update.state = editor::gdiplus::kUpdateAvailable; }, 1019,
         25, 0xFFEAB308},
        {"no banner", [](RasterFrameModel&) {}, 1160, 60, 0xFF070A0F},
        {"banner", [](RasterFrameModel& m) { m.update.state = editor::gdiplus::kUpdateAvailable; }, 1160, 60,
         0xFF0E1219},
        {"duck meter empty", [](RasterFrameModel&) {}, 1032, 612, 0xFF0F141E},
        {"duck meter half: lit", [](RasterFrameModel& m) { m.frame.duckMeter = 0.5f; }, 1032, 599, 0xFFEC4899},
        {"duck meter half: unlit", [](RasterFrameModel& m) { m.frame.duckMeter = 0.5f; }, 1032, 597, 0xFF0F141E},
        {"duck meter overfull", [](RasterFrameModel& m) { m.frame.duckMeter = 7.0f; }, 1032, 582, 0xFFEC4899},
    };
    for (const StateProbe& probe : probes) {
        // A new model for each probe keeps one state from leaking into the next.
        RasterFrameModel m;
        probe.set(m);
        EXPECT_EQ(Frame(m).at(probe.x, probe.y), probe.expected) << probe.what;
    }
}

TEST(RasterFrame, TheBandReadoutAndTypeSelectorFlipBelowAHighNode) {
    // A node at the display's top (y 236) gets its type selector at y + 24 and readout at y + 44;
    // one at y 300 gets them at y − 48 and y − 28. Column x − 74 lies in both and clear of the node.
    for (const float nodeY : {236.0f, 300.0f}) {
        RasterFrameModel m;
        m.eq.showSpectrum = false;
        m.eq.bandCount = 1;
        m.eq.bands[0].freqHz = 1000.0f;
        // Converts the wanted pixel row back into a gain, so the node lands at that y without the
        // test repeating the display's scale.
        m.eq.bands[0].gainDb = editor::vector::yToGain(nodeY);
        const Frame plain(m);
        m.eq.selectedBand = 0;
        const Frame selected(m);
        const int x = static_cast<int>(editor::gdiplus::displayX(1000.0f)) - 74;
        // From y 286 upwards the boxes go below the node: at 286 a selector placed 48 px above
        // would start at 238, only 2 px under the display's top edge.
        const bool below = nodeY <= 286.0f;
        // Only the selection differs between the two frames, so a changed pixel shows that a box
        // covers it. For y 236 the readout starts at 280 and reaches 294; for y 300 it starts at
        // 272 and must end before 294.
        EXPECT_EQ(plain.at(x, 294) != selected.at(x, 294), below) << "readout box below, node y " << nodeY;
        // For y 300 the selector starts at 252 and covers 254; for y 236 it starts at 260, so 254
        // stays as it was.
        EXPECT_EQ(plain.at(x, 254) != selected.at(x, 254), !below) << "type selector above, node y " << nodeY;
    }
}

TEST(RasterFrame, TheCrosshairBoxStaysInsideTheDisplay) {
    struct Case {
        int crosshairX, boxLeft;
    };
    // The box is 290 px wide and centred on the crosshair: 600 - 145 = 455. At 30 the left edge
    // would be -115 and is held at 22; at 1170 it would be 1025 and is held at 868, which puts the
    // right edge at 1158.
    for (const Case c : {Case{30, 22}, Case{600, 455}, Case{1170, 868}}) {
        RasterFrameModel m;
        m.eq.showSpectrum = false;
        m.eq.crosshairActive = true;
        m.eq.crosshairX = c.crosshairX;
        const Frame frame(m);
        for (const int edge : {c.boxLeft, c.boxLeft + 290}) {
            // The outline may fall on either side of the nominal edge, so the brighter of the two
            // neighbouring pixels counts.
            const int outline = std::max(green(frame.at(edge - 1, 258)), green(frame.at(edge, 258)));
            EXPECT_GT(outline, 100) << "cyan outline at " << edge << ", crosshair " << c.crosshairX;
        }
        EXPECT_LT(green(frame.at(c.boxLeft - 4, 258)), 60) << "nothing left of the box, crosshair " << c.crosshairX;
        EXPECT_LT(green(frame.at(c.boxLeft + 294, 258)), 60) << "nothing right of the box, crosshair " << c.crosshairX;
    }
    RasterFrameModel dragging;
    dragging.eq.crosshairActive = true;
    dragging.eq.crosshairX = 600;
    // The same position drew a box from 455 to 745 above, and the compared rectangle covers that
    // span, so zero differences mean the drag hides the crosshair completely.
    dragging.eq.dragTarget = 10;
    RasterFrameModel none;
    EXPECT_EQ(difference(Frame(dragging), Frame(none), 440, 240, 760, 280).count, 0)
        << "no crosshair during a drag";
}

TEST(RasterFrame, TheVaultShowsRowsFromTheClampedScrollPosition) {
    struct Case {
        int32_t category, scroll, currentProgram, highlightedRow;  // -1: no row highlighted
    };
    // Category 0 lists all presets, so the highlighted row is the program minus the clamped
    // scroll. Scroll 500 is held at 99, which puts program 111 in row 12 and program 99 in row 0.
    // Program 98 then lies just above the window and no row may light up. Scroll -3 is held at 0.
    const Case cases[] = {
        {0, 0, 5, 5},        {0, 500, 111, 12}, {0, 500, 99, 0}, {0, 1000, 98, -1},
        {0, -3, 0, 0},       {0, 20, 25, 5},
    };
    for (const Case& c : cases) {
        RasterFrameModel m;
        m.frame.vaultOpen = true;
        m.vault.category = c.category;
        m.vault.scroll = c.scroll;
        m.vault.currentProgram = c.currentProgram;
        const Frame frame(m);
        for (int row = 0; row < 13; ++row) {
            // Probes near the foot of each 34 px row, from y 134 for row 0 to y 542 for row 12.
            const int y = 106 + 34 * row + 28;
            const bool lit = blue(frame.at(1010, y)) > 60;  // the highlight is blue, the panel near black
            EXPECT_EQ(lit, row == c.highlightedRow) << "scroll " << c.scroll << ", program " << c.currentProgram
                                                   << ", row " << row;
        }
    }
    RasterFrameModel m;
    m.frame.vaultOpen = true;
    // Category rows are 38 px apart, so category 3 is probed at 104 + 114 + 30 = 248 and the
    // unselected category 0 at 134.
    m.vault.category = 3;
    const Frame frame(m);
    EXPECT_GT(blue(frame.at(400, 104 + 38 * 3 + 30)), 60) << "the chosen category's row is highlighted";
    EXPECT_LT(blue(frame.at(400, 104 + 38 * 0 + 30)), 60);
}

TEST(RasterFrame, TheEntryCaretAlternatesEvery350Milliseconds) {
    RasterFrameModel m;
    m.frame.valueEntryTarget = 3;  // BRIGHTNESS at (285, 600)
    m.frame.valueEntryText = "42";
    // Changes the shared model's clock and draws at once; each returned frame keeps its own
    // pixels, so earlier ones stay usable for comparison.
    const auto frameAt = [&m](uint64_t ms) {
        m.clockMilliseconds = ms;
        return Frame(m);
    };
    const Frame shown = frameAt(0);
    const int x0 = 249, y0 = 640, x1 = 321, y1 = 660;
    // Dividing the time by 350 gives the phase, and an even result shows the caret: 349 gives 0,
    // 350 gives 1, 700 gives 2 and 1050 gives 3. Probing both sides of the first change pins the
    // exact boundary.
    EXPECT_EQ(difference(shown, frameAt(349), x0, y0, x1, y1).count, 0);
    EXPECT_GT(difference(shown, frameAt(350), x0, y0, x1, y1).count, 0) << "the caret is hidden";
    EXPECT_EQ(difference(shown, frameAt(700), x0, y0, x1, y1).count, 0);
    EXPECT_GT(difference(shown, frameAt(1050), x0, y0, x1, y1).count, 0);
    EXPECT_EQ(shown.at(252, 643), 0xFFFFFFFF) << "the open entry box";
}

TEST(RasterFrame, WithTheSpectrumOffOnlyTheBandRulerShows) {
    RasterFrameModel loud;
    for (size_t j = 0; j < 256; ++j) {
        // Spreads the bins evenly on a logarithmic scale, from 20 Hz at j 0 to 20 * 1000 = 20000
        // Hz at j 255.
        loud.binFrequency[j] = 20.0f * std::pow(1000.0f, static_cast<float>(j) / 255.0f);
        loud.eq.displaySpectrum[j] = 0.8f;
        loud.inputSpectrum[j] = 0.5f;
        for (auto& row : loud.eq.spectrumHistory) row[j] = 0.6f;
    }
    // Copies the loud model first so that the bin frequencies stay equal; clearing the three level
    // arrays then leaves the signal as the only difference.
    RasterFrameModel silent = loud;
    silent.eq.displaySpectrum = {};
    silent.inputSpectrum = {};
    silent.eq.spectrumHistory = {};
    // Shows that these levels paint a large area while the spectrum is on. Without this check, the
    // zero difference demanded below could also come from data that never draws anything.
    EXPECT_GT(difference(Frame(loud), Frame(silent), 12, 236, 1168, 670).count, 10000) << "spectrum on";
    loud.eq.showSpectrum = silent.eq.showSpectrum = false;
    const Frame off(loud);
    EXPECT_EQ(difference(off, Frame(silent), 12, 236, 1168, 670).count, 0) << "spectrum off";
    // SUB BASS's strip (99, 102, 241) at 22/255 over (6, 9, 14), drawn without smoothing.
    EXPECT_EQ(off.at(20, 240), 0xFF0E1121);
    // This is the bare background (6, 9, 14), the same base that the strip pixel above blends
    // with.
    EXPECT_EQ(off.at(20, 400), 0xFF06090E) << "even bands have no column tint";
}

TEST(RasterFrame, TheParticleCloudSpreadsWithTheStereoWidth) {
    // The particles are the only part of the frame the tail meter changes.
    struct Case {
        float width;
        int minX, maxX;  // where the cloud must reach, from the centre 590
    };
    // At width 0 the cloud still reaches 13 px to each side; at width 2 the limit grows by 350 px,
    // to 363.
    for (const Case c : {Case{0.0f, 590 - 13, 590 + 13}, Case{2.0f, 590 - 363, 590 + 363}}) {
        RasterFrameModel m;
        m.frame.width = c.width;
        // Drawn before the tail meter is raised but at the same width, so the difference holds the
        // particles and not the effect of the width.
        const Frame quiet(m);
        m.eq.tailMeter = 0.3f;
        const Difference d = difference(quiet, Frame(m), 35, 312, 1145, 536);
        // The bounds are placeholders when nothing differs, so the test has to stop here in that
        // case.
        ASSERT_GT(d.count, 0);
        // These are outer limits that the cloud may not pass. The wide case below adds inner
        // limits of 335 px, so a cloud that stays too narrow fails as well.
        EXPECT_GE(d.minX, c.minX) << "width " << c.width;
        EXPECT_LE(d.maxX, c.maxX) << "width " << c.width;
        if (c.width > 1.0f) {
            EXPECT_LE(d.minX, 590 - 335);
            EXPECT_GE(d.maxX, 590 + 335);
        }
    }
}

TEST(RasterFrame, SilentMetersDimTheSourcesAndParticles) {
    RasterFrameModel m;  // model 0, frame 0: the wavefronts lie at radii 45 and 90
    m.frame.width = 2.0f;
    const Frame frame(m);
    const Argb panel = 0xFF061620;  // (7, 10, 16) towards (0, 140, 180) by 0x19 / 255
    EXPECT_EQ(frame.at(200, 340), panel);
    // With the meters silent the glow is faint: blending at alpha 13 turns the panel's (6, 22, 32)
    // into (6, 33, 43).
    EXPECT_TRUE(near(frame.at(305, 424), over(panel, 0x0D00E5FF))) << "left source glow at alpha 13";
    // Particle 35 (colour 245, 140, 0) at the right end of the cloud, alpha 90.
    const int x = static_cast<int>(590.0 + 350.0 + 8.0 * std::sin(35.0));
    // The arguments are radians. The sine of 35 is about -0.43 and moves x from 940 to 936; the
    // cosine of 70 is about 0.63 and moves y from 445 to 458.
    const int y = static_cast<int>(312.0 + 133.0 + 22.0 * std::cos(70.0));
    // Alpha 90 over the panel gives (90, 64, 21). The wider tolerance allows for a particle drawn
    // at a fractional position, while this helper blends whole pixels.
    EXPECT_TRUE(near(frame.at(x, y), over(panel, 0x5AF58C00), 3));
    m.eq.outMeterL = 1.0f;
    // At alpha 85 the green channel comes to (19465 + 3740 + 127) / 255 = 91 against 33 before,
    // well past the margin of 30.
    EXPECT_GT(green(Frame(m).at(305, 424)), green(frame.at(305, 424)) + 30) << "a loud source glows at alpha 85";
}

TEST(RasterFrame, TheFloorGridIsPinkForTheVintageModelOnly) {
    // The last grid row at y 530 against the plain panel a few rows above it.
    for (const int model : {2, 5}) {
        RasterFrameModel m;
        m.frame.model = model;
        const Frame frame(m);
        // Each model tints its panel differently, so the line is judged against panel in the same
        // column and frame rather than against a fixed colour.
        const Argb line = frame.at(250, 530), panel = frame.at(250, 524);
        const bool pink = red(line) > red(panel) + 10;
        // Cyan must raise green without raising red. Testing both colours separately also catches
        // a grid that is missing altogether, since then neither would hold.
        const bool cyan = green(line) > green(panel) + 3 && red(line) <= red(panel);
        EXPECT_EQ(pink, model == 5) << "model " << model;
        EXPECT_EQ(cyan, model != 5) << "model " << model;
    }
}

TEST(RasterFrame, TheTopologyRestsWhileTheFrameClockDoes) {
    RasterFrameModel m;
    m.frame.model = 6;  // the tape reels turn with the clock too
    m.animationFrame = 40;
    m.clockMilliseconds = 1000;
    const Frame first(m);
    // Only the clock in milliseconds moves on, by four seconds, while the animation frame stays at
    // 40; anything in the view that used the wrong clock would show up as a difference.
    m.clockMilliseconds = 5000;
    m.eq.outMeterL = 0.0f;
    EXPECT_EQ(difference(first, Frame(m), 35, 312, 1145, 536).count, 0);
    // One step of the animation frame must change the view, which proves that the stillness above
    // does not come from a scene that never moves.
    m.animationFrame = 41;
    EXPECT_GT(difference(first, Frame(m), 35, 312, 1145, 536).count, 100);
}

TEST(RasterFrame, EveryModelDrawsItsPanelTintAndScene) {
    // Models with a scene element differ from the bare view inside its upper half.
    const bool hasScene[16] = {true, true, false, false, true, false, true, true, true, true};
    // Model 2 has no scene element in the probed area, so it serves as the bare view. The scene
    // table gives ten values for sixteen models; the language fills the other six with false, so
    // models 10 to 15 count as bare too.
    RasterFrameModel bare;
    bare.frame.model = 2;
    const Frame reference(bare);
    for (int model = 0; model < 16; ++model) {
        RasterFrameModel m;
        m.frame.model = model;
        const Frame frame(m);
        // The panel blends (7, 10, 16) towards the tint's colour by the tint's alpha.
        const Argb tint = editor::gdiplus::kTopologyModelTable[static_cast<size_t>(model)].tint;
        const int a = channel(tint, 24);
        // Integer arithmetic that drops the fraction. Green 10 towards 140 at alpha 25 gives (2550
        // + 3250) / 255 = 22, and because the panel is compared exactly, rounding here instead
        // would give 23.
        const auto blend = [a](int base, int c) { return static_cast<Argb>((base * 255 + (c - base) * a) / 255); };
        const Argb expectedPanel =
            0xFF000000 | blend(7, red(tint)) << 16 | blend(10, green(tint)) << 8 | blend(16, blue(tint));
        const Argb panel = frame.at(200, 340), referencePanel = reference.at(200, 340);
        EXPECT_EQ(panel, expectedPanel) << "model " << model;
        // Compare against model 2 with the panel colours of both read at a bare spot.
        int changed = 0;
        // Samples every second pixel in both directions, 40 rows of 530 columns, which is enough
        // to find a scene element.
        for (int y = 340; y < 420; y += 2) {
            for (int x = 60; x < 1120; x += 2) {
                // Asks only whether a pixel is panel in one frame and something else in the other.
                // Comparing the colours directly would count every pixel, because the tints differ
                // from model to model.
                if ((frame.at(x, y) == panel) != (reference.at(x, y) == referencePanel)) ++changed;
            }
        }
        // Up to 20 stray samples out of 21200 are tolerated before a model counts as having a
        // scene.
        EXPECT_EQ(changed > 20, hasScene[model]) << "model " << model << " changed " << changed;
    }
}

TEST(RasterFrame, TheCaptionsShowTheDecayTimeOfTheSpaceKnob) {
    using editor::gdiplus::topologyRightCaption;
    // The arguments are the width, the Space knob and the decay factor: width 1.0 reads as 100%,
    // and Space at 0 still gives a quarter of a second rather than zero.
    EXPECT_EQ(topologyRightCaption(1.0f, 0.0f, 1.0f), "STEREO WIDTH: 100%  |  RT60: 0.25s  |  RAYTRACING: 60 FPS");
    EXPECT_EQ(topologyRightCaption(2.0f, 1.0f, 1.65f), "STEREO WIDTH: 200%  |  RT60: 19.80s  |  RAYTRACING: 60 FPS");
    EXPECT_EQ(editor::gdiplus::topologyLeftCaption(7),
              "SPACE TOPOLOGY // SHIMMER COSMOS  |  SURFACE: CELESTIAL VORTEX");
    editor::vector::FrameModel f;
    f.space = 1.0f;
    f.decay = 1.65f;
    // The same Space and decay values as in the second caption must give the same time here, only
    // with a space before the unit.
    EXPECT_EQ(editor::gdiplus::knobValueText(editor::gdiplus::kGdiKnobTable[0], f), "19.80 s");
}

TEST(RasterFrame, ReadoutTextsFollowTheBandType) {
    using editor::gdiplus::bandReadoutText;
    // The fields are on/off, type, frequency, gain and Q. Type 9 stands for a value outside the
    // known types.
    editor::vector::EqBandView bell{true, 0, 850.0f, 2.0f, 1.0f};
    editor::vector::EqBandView highPass{true, 1, 80.4f, 0.0f, 0.707f};
    editor::vector::EqBandView unknown{true, 9, 1000.0f, -3.0f, 2.0f};
    EXPECT_EQ(bandReadoutText(2, bell), "BAND 3 [BELL] | 850 Hz | +2.0 dB | Q 1.00");
    // A high-pass band has no gain to show, so that part is left out. The frequency is rounded to
    // whole hertz, 80.4 to 80, and Q to two decimals, 0.707 to 0.71.
    EXPECT_EQ(bandReadoutText(0, highPass), "BAND 1 [HP] | 80 Hz | Q 0.71");
    // An unknown type is labelled and formatted like a bell instead of failing. The index counts
    // from zero and the label from one, so 5 reads as band 6.
    EXPECT_EQ(bandReadoutText(5, unknown), "BAND 6 [BELL] | 1000 Hz | -3.0 dB | Q 2.00");
    // A node's label shows the value that matters for its type: Q for the high-pass, gain for the
    // bell.
    EXPECT_EQ(editor::gdiplus::postNodeLabel(highPass), "Q 0.71");
    EXPECT_EQ(editor::gdiplus::postNodeLabel(bell), "+2.0dB");
    // From the kilohertz range on the frequency switches its unit and keeps one decimal. A gain of
    // -0.04 rounds to zero but keeps its minus sign, while an exact zero gets a plus.
    EXPECT_EQ(editor::gdiplus::crosshairText(1500.0f, 1.25f, 2.5f, -0.04f),
              "1.5 kHz  |  Decay: 1.25x (2.50s)  |  Post EQ: -0.0 dB");
    EXPECT_EQ(editor::gdiplus::crosshairText(440.0f, 1.0f, 1.0f, 0.0f),
              "440 Hz  |  Decay: 1.00x (1.00s)  |  Post EQ: +0.0 dB");
}

TEST(RasterFrame, AClipLimitsTheFrameToItsRegions) {
    PluginInstance instance(nullptr, nullptr);
    auto bitmap = RasterBitmap::create(1180, 740);
    editor::gdiplus::RasterFrameCache cache;
    // The clip covers only the top 82 rows. The bitmap is not cleared by the test, so pixels
    // outside the clip must still hold their initial zero, alpha included.
    editor::gdiplus::drawRasterFrame(bitmap->graphics(), {0, 0, 1180, 82}, instance, cache);
    EXPECT_EQ(bitmap->pixel(561, 52), 0xFF0A0E16) << "the header is drawn";
    EXPECT_EQ(bitmap->pixel(495, 690), 0u) << "the footer is not";
    EXPECT_EQ(bitmap->pixel(20, 400), 0u) << "nor the analysis area";
}

TEST(RasterFrame, TheBadgeAndBannerFollowTheUpdateClient) {
    struct Case {
        NimbraUpdateShield::UpdateState state;
        Argb dot, strip;  // the badge's dot at (1019, 25); the banner's strip at (1160, 60)
    };
    using NimbraUpdateShield::UpdateState;
    // A failed check looks the same as the idle state. The strip differs from the plain window
    // background only when an update is available.
    const Case cases[] = {
        {UpdateState::Idle, 0xFF6EC3E4, 0xFF070A0F},
        {UpdateState::UpToDate, 0xFF2DB987, 0xFF070A0F},
        {UpdateState::UpdateAvailable, 0xFFEAB308, 0xFF0E1219},
        {UpdateState::CheckFailed, 0xFF6EC3E4, 0xFF070A0F},
    };
    for (const Case& c : cases) {
        PluginInstance instance(nullptr, nullptr);
        // Sets the state directly in the client, so the test runs no update check and covers the
        // way from the instance to the drawn frame.
        instance.updateClient.state.store(static_cast<int32_t>(c.state));
        auto bitmap = RasterBitmap::create(1180, 740);
        editor::gdiplus::RasterFrameCache cache;
        editor::gdiplus::drawRasterFrame(bitmap->graphics(), editor::gdiplus::kRasterFrameArea, instance, cache);
        EXPECT_EQ(bitmap->pixel(1019, 25), c.dot) << "state " << static_cast<int>(c.state);
        EXPECT_EQ(bitmap->pixel(1160, 60), c.strip) << "state " << static_cast<int>(c.state);
    }
}

TEST(RasterFrame, CurvesAreResampledOnlyWhileFlaggedDirty) {
    PluginInstance instance(nullptr, nullptr);
    auto bitmap = RasterBitmap::create(1180, 740);
    editor::gdiplus::RasterFrameCache cache;
    // Draws with the same instance and cache each time; a cache created inside would resample on
    // every call and hide what is being tested.
    const auto draw = [&] {
        editor::gdiplus::drawRasterFrame(bitmap->graphics(), editor::gdiplus::kRasterFrameArea, instance, cache);
    };
    draw();
    // The first draw samples the curves and clears the flag, although the test has not set it.
    EXPECT_EQ(instance.browser.curvesDirty, 0);
    ASSERT_EQ(cache.curves.decay.count, 190);
    // Points are 6 px apart from x 12, so index 189 lies at 12 + 1134 = 1146 and index 45 at 12 +
    // 270 = 282.
    EXPECT_EQ(cache.curves.decay.points[189].x, 1146.0f);
    const float before = cache.curves.decay.points[45].y;  // x 282, the first decay band at 100 Hz
    // Writes the band directly without setting the flag, so the next draw must still use the
    // cached points.
    instance.engine.decayBandMult[0] = 4.0f;
    draw();
    EXPECT_EQ(cache.curves.decay.points[45].y, before) << "kept until the flag is set";
    instance.browser.curvesDirty = 1;
    draw();
    // Screen y grows downwards, so a longer decay must give a smaller y; the margin of 50 px rules
    // out a change by mere rounding.
    EXPECT_LT(cache.curves.decay.points[45].y, before - 50.0f) << "resampled: the curve rises at 100 Hz";
    EXPECT_EQ(instance.browser.curvesDirty, 0);
}

}  // namespace
