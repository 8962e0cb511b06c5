#include "editor/frame_damage.h"

#include "editor/vector/eq_readouts.h"
#include "editor/vector/footer.h"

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

/// What the display shows of the live state (the meters feed only the footer's readout).
vector::EqDisplayModel withoutMeters(vector::EqDisplayModel m) {
    m.outMeterL = m.outMeterR = m.tailMeter = 0.0f;
    return m;
}

}  // namespace

FrameDamage frameDamage(const PaintedFrame& last, const vector::FrameModel& frame,
                        const vector::EqDisplayModel& eqDisplay, bool vaultOpen, bool layersStale) {
    FrameDamage damage;
    if (!last.valid || layersStale || vaultOpen) {
        damage.add(kWholeFrame);
        return damage;
    }
    vector::FrameModel withLastMeter = frame;
    withLastMeter.duckMeter = last.frame.duckMeter;
    if (!(withLastMeter == last.frame) || !(withoutLiveState(eqDisplay) == withoutLiveState(last.eqDisplay))) {
        damage.add(kWholeFrame);
        return damage;
    }
    if (!(withoutMeters(eqDisplay) == withoutMeters(last.eqDisplay))) damage.add(kLiveDisplayArea);
    if (vector::levelReadoutText(eqDisplay.tailMeter, eqDisplay.outMeterL, eqDisplay.outMeterR) !=
        vector::levelReadoutText(last.eqDisplay.tailMeter, last.eqDisplay.outMeterL, last.eqDisplay.outMeterR)) {
        damage.add(vector::kLevelReadoutRect);
    }
    if (frame.duckMeter != last.frame.duckMeter) damage.add(vector::kDuckMeterArea);
    return damage;
}

}  // namespace editor
