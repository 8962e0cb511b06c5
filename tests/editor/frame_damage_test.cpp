// The area a frame paints again into a window's back buffer: nothing when nothing changed, the
// display (and the footer when its meters moved) for what follows the audio and the pointer over
// the display, the whole frame for anything else.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "editor/frame_damage.h"

namespace {

using editor::PaintedFrame;
using editor::vector::EqDisplayModel;
using editor::vector::FrameModel;

bool sameRect(const platform::Rect& a, const platform::Rect& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

TEST(FrameDamage, EachKindOfChangePaintsItsArea) {
    struct Case {
        const char* what;
        std::function<void(FrameModel&, EqDisplayModel&)> change;
        platform::Rect expected;
    };
    const std::vector<Case> cases{
        {"nothing", [](FrameModel&, EqDisplayModel&) {}, editor::kNothing},
        {"the spectrum", [](FrameModel&, EqDisplayModel& e) { e.displaySpectrum[40] = 0.5f; },
         editor::kLiveDisplayArea},
        {"a history row", [](FrameModel&, EqDisplayModel& e) { e.spectrumHistory[3][7] = 0.2f; },
         editor::kLiveDisplayArea},
        {"a ripple", [](FrameModel&, EqDisplayModel& e) { e.ripples[2].radius += 3.0f; }, editor::kLiveDisplayArea},
        {"the crosshair", [](FrameModel&, EqDisplayModel& e) { e.crosshairX += 1; }, editor::kLiveDisplayArea},
        {"the tail glow", [](FrameModel&, EqDisplayModel& e) { e.tailLevel = 0.3f; }, editor::kLiveDisplayArea},
        {"a meter, by less than the readout shows", [](FrameModel&, EqDisplayModel& e) { e.outMeterL = 0.50001f; },
         editor::kLiveDisplayArea},
        {"the level readout", [](FrameModel&, EqDisplayModel& e) { e.tailMeter = 0.25f; }, editor::kLiveArea},
        {"the duck meter", [](FrameModel& f, EqDisplayModel&) { f.duckMeter = 0.4f; }, editor::kLiveArea},
        {"a knob's value", [](FrameModel& f, EqDisplayModel&) { f.bright = 0.2f; }, editor::kWholeFrame},
        {"a hovered button", [](FrameModel& f, EqDisplayModel&) { f.hoverThemeButton = true; }, editor::kWholeFrame},
        {"an EQ band", [](FrameModel&, EqDisplayModel& e) { e.bands[1].gainDb = 3.0f; }, editor::kWholeFrame},
        {"a hovered node", [](FrameModel&, EqDisplayModel& e) { e.hoverNode = 21; }, editor::kWholeFrame},
        {"the theme", [](FrameModel& f, EqDisplayModel& e) { f.theme = e.theme = 2; }, editor::kWholeFrame},
    };
    PaintedFrame last;
    last.valid = true;
    last.eqDisplay.outMeterL = 0.5f;
    for (const Case& c : cases) {
        FrameModel frame = last.frame;
        EqDisplayModel eq = last.eqDisplay;
        c.change(frame, eq);
        EXPECT_TRUE(sameRect(editor::frameDamage(last, frame, eq, false, false), c.expected)) << c.what;
    }
}

TEST(FrameDamage, TheWholeFrameWhenTheBufferOrALayerCannotBeTrustedOrTheVaultIsOpen) {
    PaintedFrame last;
    last.valid = true;
    EXPECT_TRUE(sameRect(editor::frameDamage(last, last.frame, last.eqDisplay, true, false), editor::kWholeFrame));
    EXPECT_TRUE(sameRect(editor::frameDamage(last, last.frame, last.eqDisplay, false, true), editor::kWholeFrame));
    last.forget();
    EXPECT_TRUE(sameRect(editor::frameDamage(last, last.frame, last.eqDisplay, false, false), editor::kWholeFrame));
}

}  // namespace
