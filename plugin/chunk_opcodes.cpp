#include "plugin/chunk_opcodes.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "plugin/audio_suspension.h"
#include "plugin/chunk_reader.h"
#include "plugin/chunk_writer.h"
#include "plugin/entries.h"
#include "plugin/plugin_instance.h"
#include "plugin/program_opcodes.h"

namespace {

constexpr int kFirstAdvancedParameter = 13;
/// Normalized values of PreSync, PreEcho, ERLevel, Diffus, PreLoCt, PreHiCt and ModRate for the
/// forms saved before those parameters existed.
constexpr std::array<float, 7> kAdvancedDefaults = {0.0f, 0.0f, 0.5f, 0.65f, 0.0f, 1.0f, 0.5f};

float savedValue(float x, float lo, float hi, float fallback) {
    return std::isfinite(x) ? std::clamp(x, lo, hi) : fallback;
}

void setAdvancedDefaults(AEffect* effect) {
    for (size_t i = 0; i < kAdvancedDefaults.size(); ++i) {
        setParameterEntry(effect, kFirstAdvancedParameter + static_cast<int32_t>(i), kAdvancedDefaults[i]);
    }
}

// The chunk carries LockMix (index 12) after Mix (index 9). LockMix is released first so that
// the saved mix is restored even when the instance had LockMix on; the chunk's own LockMix is
// then set by its value.
void setValues(AEffect* effect, PluginInstance& instance, const ChunkState& state) {
    ReverbEngine& engine = instance.engine;
    engine.lockMix = false;
    for (int32_t i = 0; i < state.valueCount; ++i) {
        const float value = std::clamp(state.values[static_cast<size_t>(i)], 0.0f, 1.0f);
        if (i == kChunkModelIndex && state.usesTenModelScale()) {
            engine.model = tenModelIndex(value);
            engine.updateCoefficients();
        } else {
            setParameterEntry(effect, i, value);
        }
    }
}

void setEqBlock(ReverbEngine& engine, const ChunkState& state) {
    for (size_t band = 0; band < kChunkDecayBandCount; ++band) {
        engine.decayBandFreq[band] = std::clamp(state.decayBandHz[band], 20.0f, 20000.0f);
        engine.decayBandMult[band] = std::clamp(state.decayBandMult[band], 0.25f, 4.0f);
    }
    // Each step either changes the count or is refused, which ends the loop.
    while (engine.eqBandCount > state.bandCount && engine.removeEqBand(engine.eqBandCount - 1)) {}
    while (engine.eqBandCount < state.bandCount && engine.addEqBand(1000.0f, 0.0f, 1.0f) >= 0) {}
    for (int32_t slot = 0; slot < state.bandCount; ++slot) {
        const ChunkEqBand& saved = state.bands[static_cast<size_t>(slot)];
        EqBand& band = engine.eqBands[static_cast<size_t>(slot)];
        band.type = saved.type;
        band.freqHz = std::clamp(saved.freqHz, 20.0f, 20000.0f);
        band.gainDb = std::clamp(saved.gainDb, -18.0f, 18.0f);
        band.q = std::clamp(saved.q, 0.2f, 10.0f);
    }
    engine.updateCoefficients();
}

void applyText(AEffect* effect, PluginInstance& instance, const ChunkState& state) {
    loadFactoryProgram(instance.engine, state.program, ProgramLoadScope::Complete);
    instance.currentProgram = state.program;
    if (state.form == ChunkForm::TextV1) setAdvancedDefaults(effect);
    setValues(effect, instance, state);
    if (state.hasEqBlock) setEqBlock(instance.engine, state);
    instance.engine.snapToTargets();
}

void applyRaw(AEffect* effect, PluginInstance& instance, const ChunkState& state) {
    setAdvancedDefaults(effect);
    setValues(effect, instance, state);
}

}  // namespace

ChunkState captureChunkState(AEffect* effect, const PluginInstance& instance) {
    const ReverbEngine& engine = instance.engine;
    ChunkState state;
    state.form = ChunkForm::TextV2Plus;
    state.program = instance.currentProgram;
    state.valueCount = kChunkParameterCount;
    for (int32_t i = 0; i < kChunkParameterCount; ++i) {
        state.values[static_cast<size_t>(i)] = savedValue(getParameterEntry(effect, i), 0.0f, 1.0f, 0.0f);
    }
    state.hasEqBlock = true;
    state.bandCount = std::clamp(engine.eqBandCount.load(), 1, kChunkMaxEqBands);
    for (size_t band = 0; band < kChunkDecayBandCount; ++band) {
        state.decayBandHz[band] = savedValue(engine.decayBandFreq[band], 20.0f, 20000.0f, 1000.0f);
        state.decayBandMult[band] = savedValue(engine.decayBandMult[band], 0.25f, 4.0f, 1.0f);
    }
    for (int32_t slot = 0; slot < state.bandCount; ++slot) {
        const EqBand& band = engine.eqBands[static_cast<size_t>(slot)];
        ChunkEqBand& saved = state.bands[static_cast<size_t>(slot)];
        saved.freqHz = savedValue(band.freqHz, 20.0f, 20000.0f, 1000.0f);
        saved.gainDb = savedValue(band.gainDb, -18.0f, 18.0f, 0.0f);
        saved.q = savedValue(band.q, 0.2f, 10.0f, 1.0f);
        // A code outside the known types is processed as a bell; saved as one, it stays loadable.
        const int32_t type = band.type;
        saved.type = type >= 0 && type < kChunkEqTypeCount ? type : kEqBell;
    }
    return state;
}

VstIntPtr getChunkOpcode(AEffect* effect, PluginInstance* instance, void* ptr) {
    if (!instance || !ptr) return 0;
    instance->chunkText = formatChunkText(captureChunkState(effect, *instance));
    *static_cast<void**>(ptr) = instance->chunkText.data();
    return static_cast<VstIntPtr>(instance->chunkText.size());
}

VstIntPtr setChunkOpcode(AEffect* effect, PluginInstance* instance, const void* ptr, VstIntPtr length) {
    if (!instance || !ptr || length < 1 || static_cast<size_t>(length) > kMaxChunkBytes) return 0;
    ChunkState state;
    if (!parseChunk(static_cast<const uint8_t*>(ptr), static_cast<size_t>(length), state)) return 0;
    {
        // A text chunk resets the post-EQ layout, clears running states and snaps the glides:
        // with a block still running after the wait it is refused, unchanged, rather than torn.
        // A raw chunk sets parameters only, which a running block tolerates.
        AudioSuspension suspension(*instance, kStateChangeWaitMs);
        if (state.isText()) {
            if (!suspension.quiet()) return 0;
            applyText(effect, *instance, state);
        } else {
            applyRaw(effect, *instance, state);
        }
    }
    markSoundChanged(*instance);
    return 1;
}
