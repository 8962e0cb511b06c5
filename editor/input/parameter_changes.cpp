/*
 * Applies editor gestures to the engine and reports most of them to the host. Wheel steps, resets
 * and advanced-knob drags work on the normalized value and go through setParameterAndNotify. Drags
 * of the main knobs and footer sliders instead move the engine value in its own units, then read
 * the normalized value back for the host. Both paths mark the editor for repainting.
 */
#include "editor/input/parameter_changes.h"

#include <algorithm>

#include "editor/input/input_tables.h"
#include "plugin/parameter_table.h"
#include "plugin/plugin_instance.h"

namespace editor::input {

namespace {

// Drag targets from here up carry a parameter index plus this offset, which keeps them apart from
// the direct targets that are the bare index.
constexpr int32_t kAdvancedDragBase = 100;

/// How a drag on a main knob or footer slider moves its engine value: engine units per step.
struct DirectDrag {
    float unitsPerStep;
    float minimum;
    float maximum;
};

// The scale makes one drag step cover a sensible share of each engine range. Decay's 1.3 is its
// whole span (1.65 - 0.35), so a drag of 10 pixels at step s moves it by 13·s; predelay moves by
// 2500·s.
DirectDrag directDragOf(int32_t parameter) {
    switch (parameter) {
        case kParamDecay: return {1.3f, 0.35f, 1.65f};
        case kParamPredelay: return {250.0f, 0.0f, 500.0f};
        case kParamWidth: return {2.0f, 0.0f, 2.0f};
        default: return {1.0f, 0.0f, 1.0f};
    }
}

float engineValue(const ReverbEngine& engine, int32_t parameter) {
    // The parameter table holds a pointer to the engine's float member, so this reads the raw
    // engine value, not the normalized one.
    return engine.*(parameterInfo(parameter).floatField);
}

// The engine's own setters for the ten parameters of the main knobs and footer sliders.
void setEngineValue(ReverbEngine& engine, int32_t parameter, float value) {
    switch (parameter) {
        case kParamSpace: engine.setSpace(value); return;
        case kParamDecay: engine.setDecay(value); return;
        case kParamPredelay: engine.setPredelayMs(value); return;
        case kParamBright: engine.setBright(value); return;
        case kParamCharacter: engine.setCharacter(value); return;
        case kParamDistance: engine.setDistance(value); return;
        case kParamThickness: engine.setThickness(value); return;
        case kParamDuck: engine.setDuck(value); return;
        case kParamWidth: engine.setWidth(value); return;
        case kParamMix: engine.setMix(value); return;
        default: return;
    }
}

}  // namespace

void setParameterFromEditor(PluginInstance& instance, int32_t index, float normalized) {
    setParameterNormalized(instance.engine, index, normalized);
    instance.requestRepaint();
}

void notifyHostAutomate(PluginInstance& instance, int32_t index, float value) {
    if (instance.hostCallback != nullptr) {
        instance.hostCallback(instance.effect, audioMasterAutomate, index, 0, nullptr, value);
    }
}

void setParameterAndNotify(PluginInstance& instance, int32_t index, float normalized) {
    setParameterFromEditor(instance, index, normalized);
    notifyHostAutomate(instance, index, normalized);
}

void resetParameterToDefault(PluginInstance& instance, int32_t index) {
    // The check also guards the array access below, since the index is used there unchecked.
    if (!isParameterIndex(index)) return;
    setParameterAndNotify(instance, index, kParameterDefaults[static_cast<size_t>(index)]);
}

void stepParameterByWheel(PluginInstance& instance, int32_t index, bool up, bool fine) {
    if (!isParameterIndex(index)) return;
    const float direction = up ? 1.0f : -1.0f;
    const float step = (fine ? kFineWheelStep : kWheelStep) * direction;
    // Limiting before the call means the engine and the host receive the same number. At 0.99 a
    // coarse notch up gives 1.0, and a further notch still notifies with 1.0.
    const float value = std::clamp(getParameterNormalized(instance.engine, index) + step, 0.0f, 1.0f);
    setParameterAndNotify(instance, index, value);
}

bool dragControl(PluginInstance& instance, int32_t dragTarget, int dy, bool fine) {
    const float step = fine ? kFineDragStepPerPixel : kDragStepPerPixel;
    const auto pixels = static_cast<float>(dy);
    if (dragTarget >= kParamSpace && dragTarget <= kParamMix) {
        const DirectDrag drag = directDragOf(dragTarget);
        // Starts from the engine's current value on each move, so the drag keeps no start
        // position; travel past a limit is dropped, and reversing takes effect at once.
        const float moved = engineValue(instance.engine, dragTarget) + pixels * step * drag.unitsPerStep;
        setEngineValue(instance.engine, dragTarget, std::clamp(moved, drag.minimum, drag.maximum));
        instance.needsRepaint.store(1, std::memory_order_relaxed);
        // The host expects 0..1, while the value just set is in engine units (predelay up to 500),
        // so it is converted by reading it back.
        notifyHostAutomate(instance, dragTarget, getParameterNormalized(instance.engine, dragTarget));
        return true;
    }
    const int32_t parameter = dragTarget - kAdvancedDragBase;
    // Target 105 means parameter 5. The idle target -1 and the gap between the two ranges fail
    // here and fall through to false.
    if (dragTarget >= kAdvancedDragBase && isParameterIndex(parameter)) {
        const float value = std::clamp(getParameterNormalized(instance.engine, parameter) + pixels * step, 0.0f, 1.0f);
        setParameterAndNotify(instance, parameter, value);
        return true;
    }
    return false;
}

}  // namespace editor::input
