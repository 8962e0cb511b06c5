// The areas a frame paints again into a window's back buffer: nothing when nothing changed, the
// display for what moves in it, the footer's level readout and duck meter for what moves there,
// the whole frame for anything else.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "editor/frame_damage.h"
#include "editor/vector/eq_readouts.h"
#include "editor/vector/footer.h"

namespace {

using editor::PaintedFrame;
using editor::vector::EqDisplayModel;
using editor::vector::FrameModel;
using platform::Rect;

// The count is compared first, so the loop reads damage.areas only below that count, and an empty
// expectation matches only damage without areas. Edges must be exactly equal and the areas in the
// same order: the same rectangles listed the other way round fail.
bool sameAreas(const editor::FrameDamage& damage, const std::vector<Rect>& expected) {
    if (damage.count != expected.size()) return false;
    for (size_t i = 0; i < expected.size(); ++i) {
        const Rect& a = damage.areas[i];
        const Rect& b = expected[i];
        if (a.left != b.left || a.top != b.top || a.right != b.right || a.bottom != b.bottom) return false;
    }
    return true;
}

// Each case changes fresh copies of the same painted frame, so no case inherits the changes of the
// one before it and the table can be reordered or extended freely.
TEST(FrameDamage, EachKindOfChangePaintsItsAreas) {
    using editor::kLiveDisplayArea;
    using editor::kWholeFrame;
    using editor::vector::kDuckMeterArea;
    using editor::vector::kLevelReadoutRect;
    struct Case {
        const char* what;
        std::function<void(FrameModel&, EqDisplayModel&)> change;
        // Order counts, because sameAreas compares by position: display first, then level readout,
        // then duck meter.
        std::vector<Rect> expected;
    };
    const std::vector<Case> cases{
        {"nothing", [](FrameModel&, EqDisplayModel&) {}, {}},
        {"the spectrum", [](FrameModel&, EqDisplayModel& e) { e.displaySpectrum[40] = 0.5f; }, {kLiveDisplayArea}},
        {"a history row", [](FrameModel&, EqDisplayModel& e) { e.spectrumHistory[3][7] = 0.2f; }, {kLiveDisplayArea}},
        {"a ripple", [](FrameModel&, EqDisplayModel& e) { e.ripples[2].radius += 3.0f; }, {kLiveDisplayArea}},
        {"the crosshair", [](FrameModel&, EqDisplayModel& e) { e.crosshairX += 1; }, {kLiveDisplayArea}},
        {"the tail glow", [](FrameModel&, EqDisplayModel& e) { e.tailLevel = 0.3f; }, {kLiveDisplayArea}},
        {"a meter, by less than the readout shows", [](FrameModel&, EqDisplayModel& e) { e.outMeterL = 0.50001f; },
         {}},
        {"the level readout", [](FrameModel&, EqDisplayModel& e) { e.tailMeter = 0.25f; }, {kLevelReadoutRect}},
        {"the duck meter", [](FrameModel& f, EqDisplayModel&) { f.duckMeter = 0.4f; }, {kDuckMeterArea}},
        {"everything that follows the audio",
         [](FrameModel& f, EqDisplayModel& e) {
             // Three live changes in one frame give three separate areas, neither one merged
             // rectangle nor the whole frame.
             e.displaySpectrum[9] = 0.1f;
             e.tailMeter = 0.25f;
             f.duckMeter = 0.4f;
         },
         {kLiveDisplayArea, kLevelReadoutRect, kDuckMeterArea}},
        {"a knob's value", [](FrameModel& f, EqDisplayModel&) { f.bright = 0.2f; }, {kWholeFrame}},
        {"a hovered button", [](FrameModel& f, EqDisplayModel&) { f.hoverThemeButton = true; }, {kWholeFrame}},
        {"an EQ band", [](FrameModel&, EqDisplayModel& e) { e.bands[1].gainDb = 3.0f; }, {kWholeFrame}},
        {"a hovered node", [](FrameModel&, EqDisplayModel& e) { e.hoverNode = 21; }, {kWholeFrame}},
        {"the theme", [](FrameModel& f, EqDisplayModel& e) { f.theme = e.theme = 2; }, {kWholeFrame}},
    };
    // The valid flag marks this as a frame to compare against. Its outMeterL of 0.5 is the base
    // for the meter case, which moves it to 0.50001, a step too small to alter the readout, so
    // that case expects no area.
    PaintedFrame last;
    last.valid = true;
    last.eqDisplay.outMeterL = 0.5f;
    for (const Case& c : cases) {
        FrameModel frame = last.frame;
        EqDisplayModel eq = last.eqDisplay;
        c.change(frame, eq);
        // Both flags stay false, because either one alone forces the whole frame and would hide
        // what the comparison of the models found.
        EXPECT_TRUE(sameAreas(editor::frameDamage(last, frame, eq, false, false), c.expected)) << c.what;
    }
}

// The models passed in are the painted frame's own, so comparing them finds no change; the whole
// frame can come only from a flag or from forget.
TEST(FrameDamage, TheWholeFrameWhenTheBufferOrALayerCannotBeTrustedOrTheVaultIsOpen) {
    PaintedFrame last;
    last.valid = true;
    const std::vector<Rect> whole{editor::kWholeFrame};
    EXPECT_TRUE(sameAreas(editor::frameDamage(last, last.frame, last.eqDisplay, true, false), whole));
    EXPECT_TRUE(sameAreas(editor::frameDamage(last, last.frame, last.eqDisplay, false, true), whole));
    // Both flags are false for the next call, which leaves forget as the one reason for the full
    // repaint.
    last.forget();
    EXPECT_TRUE(sameAreas(editor::frameDamage(last, last.frame, last.eqDisplay, false, false), whole));
}

}  // namespace
