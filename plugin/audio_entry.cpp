/*
 * Fills one audio block with silence, a bypass copy or the engine's output. processReplacingBody
 * checks the arguments and hands over to processBlock, which tests suspension first, then bypass,
 * then missing input; the first that holds ends the block before the host is asked for its tempo
 * or the engine runs. The suspend flag is shared with AudioSuspension on the control thread.
 */
#include "plugin/audio_entry.h"

#include <cstring>

#include "plugin/float_mode.h"
#include "plugin/plugin_instance.h"

namespace {

constexpr double kMinHostTempo = 20.0;
constexpr double kMaxHostTempo = 350.0;

void zeroFill(float* buffer, int32_t frames) {
    if (buffer) std::memset(buffer, 0, sizeof(float) * static_cast<size_t>(frames));
}

void silence(float** outputs, int32_t frames) {
    zeroFill(outputs[0], frames);
    if (outputs[1] != outputs[0]) zeroFill(outputs[1], frames);
}

// memmove, because input and output may overlap when the host processes in place.
void copyChannel(const float* from, float* to, int32_t frames) {
    std::memmove(to, from, sizeof(float) * static_cast<size_t>(frames));
}

// The single host call of a block: the tempo, taken only when the host marks it valid and sane.
void queryHostTempo(PluginInstance& instance) {
    if (!instance.hostCallback) return;
    const VstIntPtr answer = instance.hostCallback(instance.effect, audioMasterGetTime, 0, kVstTempoValid, nullptr, 0.0f);
    const auto* timeInfo = reinterpret_cast<const VstTimeInfo*>(answer);
    if (!timeInfo || !(timeInfo->flags & kVstTempoValid)) return;
    // A tempo outside 20 to 350, or NaN, fails this test and the engine keeps the one it had.
    if (timeInfo->tempo >= kMinHostTempo && timeInfo->tempo <= kMaxHostTempo) instance.engine.hostTempo = timeInfo->tempo;
}

void processBlock(PluginInstance& instance, float** inputs, float** outputs, int32_t frames) {
    ScopedDenormalMode denormals;
    // Tested before any use of the engine, which the control thread may be changing. The load is
    // sequentially consistent, as are the flag and counter accesses in AudioSuspension.
    if (instance.processingSuspended.load()) {
        silence(outputs, frames);
        return;
    }
    if (instance.bypassed.load(std::memory_order_relaxed)) {
        passThroughCopy(inputs, outputs, instance.effect->numInputs, instance.effect->numOutputs, frames);
        return;
    }
    if (!inputs || !inputs[0]) {
        silence(outputs, frames);
        return;
    }
    const float* inLeft = inputs[0];
    const float* inRight = inputs[1] ? inputs[1] : inputs[0];
    float* outLeft = outputs[0];
    float* outRight = outputs[1] ? outputs[1] : outputs[0];
    queryHostTempo(instance);
    instance.engine.processBlock(inLeft, inRight, outLeft, outRight, frames);
}

}  // namespace

void passThroughCopy(float** inputs, float** outputs, int32_t numInputs, int32_t numOutputs, int32_t frames) {
    if (!outputs || numOutputs <= 0 || frames <= 0) return;
    float* outLeft = outputs[0];
    float* outRight = (numOutputs > 1 && outputs[1]) ? outputs[1] : outLeft;
    if (!inputs || numInputs <= 0 || !inputs[0]) {
        zeroFill(outLeft, frames);
        if (outRight != outLeft) zeroFill(outRight, frames);
        return;
    }
    const float* inLeft = inputs[0];
    const float* inRight = (numInputs > 1 && inputs[1]) ? inputs[1] : inLeft;
    if (outLeft && outLeft != inLeft) copyChannel(inLeft, outLeft, frames);
    // With a single output outRight equals outLeft, so the right input is dropped; with a single
    // input inRight is inLeft, which then feeds both sides.
    if (outRight && inRight && outRight != inRight && outRight != outLeft) copyChannel(inRight, outRight, frames);
}

void processReplacingBody(AEffect* effect, float** inputs, float** outputs, int32_t sampleFrames) {
    PluginInstance* instance = instanceOf(effect);
    if (instance && outputs && outputs[0] && sampleFrames > 0) processBlock(*instance, inputs, outputs, sampleFrames);
}
