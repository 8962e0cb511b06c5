#include "editor/frame_damage.h"

#include "editor/vector/eq_readouts.h"

namespace editor {

namespace {

/// The display's state less what follows the audio and the pointer, so that two frames compare
/// equal when they differ in those alone.
vector::EqDisplayModel withoutLiveState(vector::EqDisplayModel m) {
    m.displaySpectrum = {};
    m.spectrumHistory = {};
    m.spectrumHistoryIndex = 0;
    m.outMeterL = m.outMeterR = m.tailMeter = 0.0f;
    m.tailLevel = m.transientPulse = 0.0f;
    m.ripples = {};
    m.crosshairActive = false;
    m.crosshairX = m.crosshairY = 0;
    return m;
}

}  // namespace

platform::Rect frameDamage(const PaintedFrame& last, const vector::FrameModel& frame,
                           const vector::EqDisplayModel& eqDisplay, bool vaultOpen, bool layersStale) {
    if (!last.valid || layersStale || vaultOpen) return kWholeFrame;
    vector::FrameModel withLastMeter = frame;
    withLastMeter.duckMeter = last.frame.duckMeter;
    if (!(withLastMeter == last.frame) || !(withoutLiveState(eqDisplay) == withoutLiveState(last.eqDisplay))) {
        return kWholeFrame;
    }

    const bool footerMoved =
        frame.duckMeter != last.frame.duckMeter ||
        vector::levelReadoutText(eqDisplay.tailMeter, eqDisplay.outMeterL, eqDisplay.outMeterR) !=
            vector::levelReadoutText(last.eqDisplay.tailMeter, last.eqDisplay.outMeterL, last.eqDisplay.outMeterR);
    if (footerMoved) return kLiveArea;
    return eqDisplay == last.eqDisplay ? kNothing : kLiveDisplayArea;
}

}  // namespace editor
