// The frame's cached parts (the EQ overlay of curves, nodes and labels, and the advanced panel):
// an editor painting through them shows what an editor drawing everything straight into the
// frame shows, through hovers, drags, EQ edits, theme changes and a moving analyzer; and each
// part is redrawn when what it shows changes, and only then.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "editor/editor_view.h"
#include "editor/eq_display_reader.h"
#include "editor/vector/eq_node_layout.h"
#include "plugin/parameter_table.h"
#include "plugin/plugin_instance.h"
#include "tests/editor/counting_canvas.h"
#include "tests/editor/input_fixture.h"

namespace {

using editor_test::CountingCanvas;
using platform::WindowMessage;
using platform::WindowMessageKind;

constexpr int kOverlay = 456;  // layer heights, as CountingCanvas keys them
constexpr int kPanel = 292;
constexpr int kEq = 740;
constexpr int kStatic = 258;  // the main panel's background
constexpr int kKnob = 114;    // the six small main knobs
constexpr int kSpace = 166;   // the Space knob

int channelDifference(uint32_t a, uint32_t b) {
    int largest = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const int difference = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
        largest = std::max(largest, std::abs(difference));
    }
    return largest;
}

/// One editor: an instance, its input surface, its drawing resources and a frame to paint into.
struct Editor {
    explicit Editor(bool layers) : canvas(image->canvas()) { canvas.refuseLayers = !layers; }

    PluginInstance instance{nullptr, nullptr};
    editor_test::RecordingSurface surface;
    editor::EditorResources resources;
    std::unique_ptr<platform::OffscreenImage> image = platform::OffscreenImage::create(1180, 740);
    CountingCanvas canvas;
};

/// Two editors fed the same input: one painting through its caches, one that cannot make layers
/// and so draws every part straight into the frame.
class FrameCache : public ::testing::Test {
protected:
    void send(const WindowMessage& message) {
        editor::handleInputMessage(cached.instance, cached.surface, message);
        editor::handleInputMessage(direct.instance, direct.surface, message);
    }
    void move(int x, int y) { send({WindowMessageKind::mouseMove, x, y}); }
    void press(int x, int y) { send({WindowMessageKind::mouseDown, x, y, 1}); }
    void doubleClick(int x, int y) { send({WindowMessageKind::doubleClick, x, y, 1}); }
    void release(int x, int y) { send({WindowMessageKind::mouseUp, x, y, 1}); }
    template <class Change>
    void change(Change change) {
        change(cached.instance);
        change(direct.instance);
    }

    /// Paints both and returns the largest channel difference between the two frames, with where
    /// it was found in `where`.
    int paintAndCompare(std::string& where) {
        editor::paintFrame(cached.instance, cached.resources, cached.canvas);
        editor::paintFrame(direct.instance, direct.resources, direct.canvas);
        const std::vector<uint32_t> a = cached.image->pixels();
        const std::vector<uint32_t> b = direct.image->pixels();
        int largest = 0;
        for (size_t i = 0; i < a.size(); ++i) {
            const int difference = channelDifference(a[i], b[i]);
            if (difference > largest) {
                largest = difference;
                where = std::to_string(i % 1180) + "," + std::to_string(i / 1180);
            }
        }
        return largest;
    }

    platform::Point postNode(int band) const {
        const auto m = editor::readEqDisplayModel(cached.instance);
        const auto& b = m.bands[static_cast<size_t>(band)];
        return editor::vector::postNodeCentre(b.freqHz, b.gainDb, b.type, b.q);
    }
    platform::Point decayNode(int node) const {
        const auto m = editor::readEqDisplayModel(cached.instance);
        return editor::vector::decayNodeCentre(m.decayFreqHz[static_cast<size_t>(node)],
                                               m.decayMultiplier[static_cast<size_t>(node)]);
    }
    int redraws(int layer) { return cached.canvas.layerClears[layer]; }

    Editor cached{true};
    Editor direct{false};
};

// What a moving analyzer leaves in the editor's caches for frame i.
void animate(PluginInstance& instance, int i) {
    EditorCaches& caches = instance.editorCaches;
    for (size_t bin = 0; bin < caches.displaySpectrum.size(); ++bin) {
        caches.displaySpectrum[bin] = 0.3f + 0.25f * std::sin(0.05f * static_cast<float>(bin) + static_cast<float>(i));
    }
    caches.spectrumHistory[static_cast<size_t>(i % kSpectrumHistoryRows)] = caches.displaySpectrum;
    caches.spectrumHistoryIndex = (i + 1) % kSpectrumHistoryRows;
    caches.outMeterL = caches.outMeterR = caches.tailMeter = 0.2f + 0.05f * static_cast<float>(i);
    caches.tailLevel = 0.5f;
    caches.transientPulse = 0.4f;
    caches.duckMeter = 0.1f * static_cast<float>(i % 5);
    caches.ripples[0] = {60.0f + 30.0f * static_cast<float>(i), 500.0f, 220.0f, 0.8f, 0.3f, 1};
}

// A layer holds its translucent drawing as premultiplied 8-bit colour, so compositing it rounds
// once more than drawing straight into the frame does: about one pixel in a hundred differs, by
// 1 to 3 levels where several translucent curves overlap. A stale part differs by far more.
constexpr int kRoundingTolerance = 3;

TEST_F(FrameCache, PaintingThroughTheCachesShowsWhatDirectDrawingShows) {
    std::string where;
    int step = 0;
    auto expectSame = [&](const char* what) {
        ++step;
        EXPECT_LE(paintAndCompare(where), kRoundingTolerance) << "step " << step << " (" << what << ") at " << where;
    };

    expectSame("first frame");
    const platform::Point band2 = postNode(2);
    move(static_cast<int>(band2.x), static_cast<int>(band2.y));
    expectSame("post node hovered");
    const platform::Point decay1 = decayNode(1);
    move(static_cast<int>(decay1.x), static_cast<int>(decay1.y));
    expectSame("decay node hovered, with its value tag");

    press(static_cast<int>(band2.x), static_cast<int>(band2.y));
    expectSame("post node pressed and selected");
    for (int i = 1; i <= 3; ++i) {
        move(static_cast<int>(band2.x) + 10 * i, static_cast<int>(band2.y) - 25 * i);
        change([&](PluginInstance& instance) { animate(instance, i); });
        expectSame("post node dragged over a moving analyzer");
    }
    release(static_cast<int>(band2.x) + 30, static_cast<int>(band2.y) - 75);
    expectSame("drag released, band still selected");

    move(600, 300);
    expectSame("crosshair over empty display space");
    press(96, 717);  // the theme button
    expectSame("next theme");
    press(629, 717);  // ADVANCED
    expectSame("advanced panel open");
    move(104, 424);  // the first space button
    expectSame("space button hovered");
    change([](PluginInstance& instance) {
        setParameterNormalized(instance.engine, 14, 0.5f);  // PreEcho
        instance.requestRepaint();
    });
    expectSame("a panel knob's value changed");
    change([](PluginInstance& instance) { animate(instance, 7); });
    expectSame("analyzer and duck meter moved under the open panel");
    press(1100, 397);  // CLOSE
    change([](PluginInstance& instance) { instance.browser.showPostCurve = 0; });
    expectSame("panel closed, post curve hidden");
}

TEST_F(FrameCache, TheOverlayIsRedrawnWhenItsCurvesHoverOrDragChangeAndOnlyThen) {
    std::string where;
    paintAndCompare(where);
    EXPECT_EQ(redraws(kOverlay), 1);

    for (int i = 0; i < 3; ++i) {
        change([&](PluginInstance& instance) { animate(instance, i); });
        paintAndCompare(where);
    }
    move(600, 300);  // crosshair only
    paintAndCompare(where);
    EXPECT_EQ(redraws(kOverlay), 1) << "the analyzer, meters, ripples and crosshair lie outside the overlay";

    const platform::Point band3 = postNode(3);
    move(static_cast<int>(band3.x), static_cast<int>(band3.y));
    paintAndCompare(where);
    paintAndCompare(where);
    EXPECT_EQ(redraws(kOverlay), 2) << "a hover, once";

    change([](PluginInstance& instance) {
        instance.engine.setEqBandGain(4, 6.0f);
        instance.browser.curvesDirty = 1;
    });
    paintAndCompare(where);
    paintAndCompare(where);
    EXPECT_EQ(redraws(kOverlay), 3) << "an EQ edit, once";

    change([](PluginInstance& instance) { instance.browser.curvesDirty = 1; });
    paintAndCompare(where);
    EXPECT_EQ(redraws(kOverlay), 4) << "rebuilt curves are drawn again even when nothing else moved";

    press(96, 717);  // the theme button
    paintAndCompare(where);
    EXPECT_EQ(redraws(kEq), 2) << "a theme change redraws the display's background";
    EXPECT_EQ(redraws(kOverlay), 4) << "but not the overlay, which looks the same in every theme";

    cached.resources.release();
    paintAndCompare(where);
    EXPECT_EQ(redraws(kOverlay), 5) << "released with the window, rebuilt at the next paint";
}

TEST_F(FrameCache, TheAdvancedPanelIsRedrawnWhenItsFrameModelChangesButNotForTheDuckMeter) {
    std::string where;
    press(629, 717);  // ADVANCED
    paintAndCompare(where);
    paintAndCompare(where);
    EXPECT_EQ(redraws(kPanel), 1);

    change([](PluginInstance& instance) { instance.editorCaches.duckMeter = 0.5f; });
    paintAndCompare(where);
    EXPECT_EQ(redraws(kPanel), 1) << "only the footer shows the duck meter";

    move(104, 424);  // the first space button
    paintAndCompare(where);
    paintAndCompare(where);
    EXPECT_EQ(redraws(kPanel), 2) << "a hover, once";

    change([](PluginInstance& instance) {
        setParameterNormalized(instance.engine, 16, 0.2f);  // Diffus
        instance.requestRepaint();
    });
    paintAndCompare(where);
    EXPECT_EQ(redraws(kPanel), 3) << "a value it shows";
}

TEST_F(FrameCache, AMainKnobChangeRedrawsThatKnobAloneAndHeaderChangesRedrawThePanel) {
    struct Step {
        const char* what;
        std::function<void()> act;
        int panel, knobs, space;  // redraws each step adds
    };
    const std::vector<Step> steps{
        {"first frame", [] {}, 1, 6, 1},
        {"nothing changed", [] {}, 0, 0, 0},
        {"Brightness automated",
         [&] {
             change([](PluginInstance& instance) {
                 setParameterNormalized(instance.engine, 3, 0.9f);
                 instance.requestRepaint();
             });
         },
         0, 1, 0},
        {"the repaint flag alone", [&] { change([](PluginInstance& instance) { instance.requestRepaint(); }); }, 0, 0,
         0},
        {"Space knob hovered", [&] { move(590, 134); }, 0, 0, 1},
        {"Space knob pressed", [&] { press(590, 134); }, 0, 0, 1},
        {"Space knob dragged", [&] { move(590, 110); }, 0, 0, 1},
        {"Space knob released", [&] { release(590, 110); }, 0, 0, 1},
        {"Mix knob hovered, Space knob left", [&] { move(1066, 118); }, 0, 1, 1},
        {"value typed into the Mix knob", [&] { doubleClick(1066, 118); }, 0, 1, 0},
        {"bypass button hovered, Mix knob left", [&] { move(1120, 21); }, 1, 1, 0},
        {"bypassed", [&] { change([](PluginInstance& instance) { instance.bypassed.store(1); }); }, 1, 0, 0},
        {"another program", [&] { change([](PluginInstance& instance) { instance.currentProgram = 3; }); }, 1, 0, 0},
        {"freeze on (the Space knob shows it too)",
         [&] { change([](PluginInstance& instance) { setParameterNormalized(instance.engine, kParamFreeze, 1.0f); }); },
         1, 0, 1},
        {"next theme", [&] { press(96, 717); }, 1, 0, 0},
    };
    std::string where;
    int panel = 0, knobs = 0, space = 0;
    for (const Step& step : steps) {
        step.act();
        panel += step.panel;
        knobs += step.knobs;
        space += step.space;
        EXPECT_LE(paintAndCompare(where), kRoundingTolerance) << step.what << " at " << where;
        EXPECT_EQ(redraws(kStatic), panel) << step.what;
        EXPECT_EQ(redraws(kKnob), knobs) << step.what;
        EXPECT_EQ(redraws(kSpace), space) << step.what;
    }
    EXPECT_EQ(cached.instance.needsRepaint.load(), 0) << "every part was cached";
    EXPECT_EQ(direct.instance.needsRepaint.load(), 1) << "nothing could be cached";
}

}  // namespace
