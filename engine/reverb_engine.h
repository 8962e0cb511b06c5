#pragma once
// The whole signal processor: pre-delay with pre-echo, early reflections, modulated diffusers,
// a 16-line feedback delay network with shimmer, post EQ, ducking, width and the dry/wet mix.
//
// Threads and shared fields
// - processBlock runs on the audio thread only; prepare and snapToTargets run on a control
//   thread while no block runs (the instance's suspend hand-shake guarantees it).
// - Every field that another thread writes while a block may run (the parameter block, the
//   model profile values, the coefficients the coefficient update writes, the tail-sleep
//   counters, the meters) is a `Relaxed<T>`: a relaxed atomic that reads and writes like a plain
//   field (`engine.space = 0.5f;`, `float s = engine.space;`). For std::clamp/std::max and
//   ternaries take the value explicitly with `.load()` or a cast.
// - The block process reads the parameters, the model values, the tank coefficients, the
//   early-reflection taps, the allpass gains and the biquad coefficients once per block into
//   plain locals (a snapshot), so such a change takes effect at the next block and the
//   per-sample loops run on plain arrays. Every value they can take is safe to read in any mix.
// - Audio-thread state (filter states, envelopes, buffers, write indices, smoothed values) is
//   plain; only prepare and snapToTargets touch it from outside. The block process works on
//   copies of the small states for the length of a block and stores them back at its end.
// - Biquad coefficients are relaxed fields and EqBand records relaxed records, written by the
//   coefficient update and the band operations.

#include <array>
#include <cstdint>
#include <vector>

#include "engine/biquad.h"
#include "engine/eq_band.h"
#include "engine/mod_allpass.h"
#include "engine/relaxed.h"
#include "engine/simd_level.h"
#include "engine/spectrum.h"

inline constexpr int kTankLineCount = 16;
inline constexpr int kAllpassCount = 16;
inline constexpr int kEarlyTapCount = 8;
inline constexpr int kDecayBandCount = 5;

/// A pair of samples, left and right.
struct StereoSample {
    float left = 0.0f;
    float right = 0.0f;
};

/// The 16 lines of the feedback delay network, one array per field so that loops over the
/// lines vectorise. All lines share one block of delay memory; line k owns
/// memory[offset[k] .. offset[k] + length[k]).
struct TankLines {
    std::vector<float> memory;
    alignas(64) std::array<int32_t, kTankLineCount> offset{};
    alignas(64) std::array<int32_t, kTankLineCount> length{};      ///< 0 before preparation
    alignas(64) std::array<int32_t, kTankLineCount> writeIndex{};  ///< next slot to write
    alignas(64) std::array<float, kTankLineCount> currentDelay{};  ///< samples, glides to target
    alignas(64) std::array<Relaxed<float>, kTankLineCount> targetDelay{};  ///< size-scaled, samples
    alignas(64) std::array<float, kTankLineCount> phase1{};  ///< LFO phases, radians
    alignas(64) std::array<float, kTankLineCount> phase2{};
    alignas(64) std::array<Relaxed<float>, kTankLineCount> increment1{};  ///< radians per sample
    alignas(64) std::array<Relaxed<float>, kTankLineCount> increment2{};
    alignas(64) std::array<float, kTankLineCount> rateFactor{};   ///< per-line constant
    alignas(64) std::array<float, kTankLineCount> depthFactor{};  ///< per-line constant
    alignas(64) std::array<Relaxed<float>, kTankLineCount> modDepth{};  ///< samples
    alignas(64) std::array<Relaxed<float>, kTankLineCount> lowGain{};   ///< per-pass band gains
    alignas(64) std::array<Relaxed<float>, kTankLineCount> midGain{};
    alignas(64) std::array<Relaxed<float>, kTankLineCount> highGain{};
    alignas(64) std::array<Relaxed<float>, kTankLineCount> lowRelative{};   ///< low / mid
    alignas(64) std::array<Relaxed<float>, kTankLineCount> highRelative{};  ///< high / mid
    alignas(64) std::array<Relaxed<float>, kTankLineCount> airGain{};  ///< per pass above 8.2 kHz
    alignas(64) std::array<float, kTankLineCount> lowSplit{};   ///< one-pole gain at 260 Hz
    alignas(64) std::array<float, kTankLineCount> highSplit{};  ///< at 3800 Hz
    alignas(64) std::array<float, kTankLineCount> airSplit{};   ///< at 8200 Hz
    alignas(64) std::array<float, kTankLineCount> lowState{};
    alignas(64) std::array<float, kTankLineCount> highState{};
    alignas(64) std::array<float, kTankLineCount> airState{};
    alignas(64) std::array<float, kTankLineCount> dcInput{};   ///< DC-blocker previous input
    alignas(64) std::array<float, kTankLineCount> dcOutput{};  ///< DC-blocker previous output
    alignas(64) std::array<Relaxed<float>, kTankLineCount> dcPole{};
    alignas(64) std::array<Relaxed<float>, kTankLineCount> dcGain{};  ///< (dcPole + 1)/2
    alignas(64) std::array<float, kTankLineCount> satState{};  ///< saturator previous input
};

/// Octave-up grain shifter of the shimmer: two overlapping read phases over a short buffer.
struct PitchShifter {
    std::vector<float> buffer;
    int32_t writeIndex = 0;
    float phaseA = 0.0f;  ///< samples
    float phaseB = 0.0f;  ///< samples
    int32_t period = 2048;  ///< half the buffer length

    /// One sample in, one sample out an octave higher. Audio thread.
    float process(float x);
};

/// Eight-tap stereo early reflections with darkened cross-feed taps.
struct EarlyReflections {
    std::vector<float> inputLeft;
    std::vector<float> inputRight;
    std::vector<float> lowPassedLeft;
    std::vector<float> lowPassedRight;
    int32_t writeIndex = 0;
    Relaxed<int32_t> pattern{0};  ///< 0..6
    float lowLeft = 0.0f;         ///< input low-pass states
    float lowRight = 0.0f;
    float lowCoef = 0.0f;
    float outLeft = 0.0f;  ///< output low-pass states
    float outRight = 0.0f;
    Relaxed<float> outCoef{0.0f};
    std::array<Relaxed<int32_t>, kEarlyTapCount> delayB{};  ///< tap delays in samples
    std::array<Relaxed<int32_t>, kEarlyTapCount> delayA{};
    std::array<Relaxed<int32_t>, kEarlyTapCount> delayBCross{};
    std::array<Relaxed<int32_t>, kEarlyTapCount> delayACross{};

    /// One sample of the delayed input in, the two reflection outputs out. Audio thread.
    StereoSample process(float left, float right);
};

/// The reverb engine: parameters in engine units, all DSP state and the analyzer data.
/// Embedded by value in the plug-in instance; owns large buffers, so it is not copyable.
struct ReverbEngine {
    Relaxed<float> sampleRate{44100.0f};  ///< 8000..384000
    Relaxed<int32_t> model{0};            ///< space model 0..15
    bool defaultEqInstalled = false;

    // Parameter block, engine units. Written by control threads, read by the audio thread.
    Relaxed<float> space{0.45f};
    Relaxed<float> decay{1.0f};
    Relaxed<float> predelayMs{20.0f};
    Relaxed<float> bright{0.7f};
    Relaxed<float> character{0.35f};
    Relaxed<float> distance{0.25f};
    Relaxed<float> thickness{0.15f};
    Relaxed<float> duck{0.0f};
    Relaxed<float> width{1.0f};
    Relaxed<float> mix{0.35f};
    Relaxed<bool> freeze{false};
    Relaxed<bool> lockMix{false};
    Relaxed<int32_t> preSync{0};
    Relaxed<double> hostTempo{120.0};  ///< BPM; written by the audio entry
    Relaxed<float> preEcho{0.0f};
    Relaxed<float> erLevel{1.0f};
    Relaxed<float> diffusion{0.65f};
    Relaxed<float> preLowCutHz{20.0f};
    Relaxed<float> preHighCutHz{20000.0f};
    Relaxed<float> modRate{1.0f};

    Biquad preHighPass;  ///< input high-pass at preLowCutHz
    Biquad preLowPass;   ///< input low-pass at preHighCutHz

    // Pre-echo filters, per channel: 220 Hz high-pass and 6200 Hz low-pass.
    std::array<float, 2> preEchoHighPassInput{};
    std::array<float, 2> preEchoHighPassOutput{};
    std::array<float, 2> preEchoLowPassState{};
    std::array<float, 2> inputSatState{};  ///< previous input of the input saturator
    std::array<float, 2> inputDcInput{};   ///< input DC blocker, previous input
    std::array<float, 2> inputDcOutput{};  ///< input DC blocker, previous output

    // Detector: band-pass states and envelopes.
    float detectorPreviousInput = 0.0f;
    float detectorHighPass = 0.0f;
    float detectorLowPass = 0.0f;
    float fastEnvelope = 0.0f;
    float slowEnvelope = 0.0f;
    float transientEnvelope = 0.0f;

    float sideLowState = 0.0f;  ///< low-passed side signal of the width stage

    // Model profile values, written by the coefficient update.
    Relaxed<float> inSatDrive{0.55f};
    Relaxed<float> inSatPre{0.02f};
    Relaxed<float> tankSatDrive{0.45f};
    Relaxed<float> tankSatBlend{0.26f};
    Relaxed<float> transientAmount{0.24f};
    Relaxed<float> outputGainComp{1.0f};    ///< tank loudness compensation
    Relaxed<float> shimmerDecayGain{1.0f};  ///< 0.68..1, lower for long decays

    std::array<Relaxed<float>, kDecayBandCount> decayBandFreq{
        Relaxed<float>{100.0f}, Relaxed<float>{400.0f}, Relaxed<float>{1500.0f},
        Relaxed<float>{5000.0f}, Relaxed<float>{12000.0f}};
    std::array<Relaxed<float>, kDecayBandCount> decayBandMult{
        Relaxed<float>{1.0f}, Relaxed<float>{1.0f}, Relaxed<float>{1.0f},
        Relaxed<float>{1.0f}, Relaxed<float>{1.0f}};

    Relaxed<int32_t> eqBandCount{6};  ///< 1..24 bands in use
    std::array<EqBand, kEqBandSlots> eqBands{};
    std::array<Biquad, kEqBandSlots> eqFilters{};

    std::array<float, kTankLineCount> tankBaseLength{};  ///< samples at the current rate
    TankLines tankLines;
    EarlyReflections earlyReflections;
    /// 0-3 left input diffusers, 4-7 right input diffusers, 8-11 extra diffusers of the Space
    /// model, 12-15 output diffusers.
    std::array<ModAllpass, kAllpassCount> allpasses{};

    Relaxed<float> modelErGain{0.7f};
    Relaxed<float> modelTankGain{1.0f};

    // Per-sample smoothed values. Audio thread.
    float smoothedPredelay = 882.0f;  ///< samples
    float smoothedMix = 0.35f;
    float smoothedDistance = 0.25f;
    float smoothedWidth = 1.0f;

    // Shimmer filters, per channel: 350 Hz high-pass and 5800 Hz low-pass.
    std::array<float, 2> shimmerHighPassInput{};
    std::array<float, 2> shimmerHighPassOutput{};
    std::array<float, 2> shimmerLowPassState{};
    std::array<float, 2> vintageLowPassState{};  ///< 7500 Hz colouring of the Vintage model

    std::vector<float> predelayLeft;
    std::vector<float> predelayRight;
    int32_t predelayWrite = 0;

    PitchShifter pitchLeft;
    PitchShifter pitchRight;

    float duckEnvelope = 0.0f;

    // Tail sleep. Freeze being switched on resets both from a control thread.
    Relaxed<int32_t> quietBlocks{0};
    Relaxed<int32_t> silentSamples{0};

    // Meters, written by the audio thread, read by the editor.
    Relaxed<float> duckReductionMeter{0.0f};
    Relaxed<float> wetLeftMeter{0.0f};
    Relaxed<float> wetRightMeter{0.0f};
    Relaxed<float> wetMeter{0.0f};
    Relaxed<float> inputPeakMeter{0.0f};

    SpectrumAnalyzer analyzer;

    /// Lane width of the block process: defaultSimdLevel() at construction. May be changed while
    /// no block runs (every level gives the same samples); never raised above detectSimdLevel().
    SimdLevel simdLevel = defaultSimdLevel();

    /// Sets the defaults and prepares for 44100 Hz.
    ReverbEngine();
    ReverbEngine(const ReverbEngine&) = delete;
    ReverbEngine& operator=(const ReverbEngine&) = delete;

    /// Sizes and clears every buffer for `rate` and recomputes all coefficients. A rate below
    /// 8000 (or not finite) means 44100, one above 384000 is limited to it. Control thread, no
    /// block running; the only place that allocates.
    void prepare(float rate);

    /// Recomputes the coefficients and moves every glide (pre-delay, mix, distance, width, tank
    /// sizes) to its target, so that a newly applied program is heard without sweeps.
    /// Control thread, no block running.
    void snapToTargets();

    /// Processes one stereo block. Each output may alias its own input. Writes nothing before
    /// the first preparation or when frames < 1. Audio thread: no allocation, lock or system call.
    void processBlock(const float* inL, const float* inR, float* outL, float* outR, int32_t frames);

    /// Lays out the early-reflection taps for a rate, size scale, brightness and pattern.
    /// Any thread (called by the coefficient update); the tap delays are relaxed stores.
    void configureEarlyReflections(float rate, float size, float bright, int32_t pattern);

    // Coefficients, EQ and parameters
    // (implemented with the coefficient update, the EQ and the parameter model)

    /// Turns the parameter block and the EQ settings into every derived coefficient.
    /// Any control thread; allocation-free.
    void updateCoefficients();
    /// Base reverberation time in seconds, for the editor's readout.
    float rt60Seconds() const;
    /// The six default post-EQ bands; the other slots disabled; all filter states cleared.
    void installDefaultEqBands();
    /// Adds a bell band; the new slot index, or -1 when all 24 are in use.
    int32_t addEqBand(float freqHz, float gainDb, float q);
    /// Removes a band, shifting the ones above down; false when refused.
    bool removeEqBand(int32_t index);
    /// Summed magnitude response in dB of the enabled active bands.
    float eqResponseDb(float freqHz) const;
    /// Decay-EQ multiplier at a frequency, 0.2..4.5.
    float decayMultiplierAt(float freqHz) const;
    /// Updates the published spectra from the rings. Editor thread.
    void analyzeSpectrum();
    /// Pre-delay in ms, following the host tempo when synced, 0..500. Any thread.
    float effectivePredelayMs() const;

    // Direct setters and getters. Each setter limits its value to the parameter's range and
    // ignores a value that is not finite; those that shape the sound re-run the coefficient
    // update on the calling thread. Band indices outside their range (negative ones included)
    // change nothing and read as the neutral value. Control and editor threads.

    /// Space 0..1; updates.
    void setSpace(float value);
    /// Decay multiplier 0.35..1.65; updates.
    void setDecay(float value);
    /// Pre-delay 0..500 ms.
    void setPredelayMs(float milliseconds);
    /// Brightness 0..1; updates.
    void setBright(float value);
    /// Character 0..1; updates.
    void setCharacter(float value);
    /// Distance 0..1.
    void setDistance(float value);
    /// Thickness 0..1.
    void setThickness(float value);
    /// Ducking depth 0..1.
    void setDuck(float value);
    /// Stereo width 0..2.
    void setWidth(float value);
    /// Wet share 0..1; ignored while LockMix is on.
    void setMix(float value);
    /// Decay-band multiplier 0.25..4 for band 0..4; updates.
    void setDecayBandMultiplier(int32_t band, float multiplier);
    /// Decay-band multiplier; 1.0 for a band outside 0..4.
    float decayBandMultiplier(int32_t band) const;
    /// Decay-band centre 20..20000 Hz for band 0..4; updates.
    void setDecayBandFrequency(int32_t band, float hz);
    /// Decay-band centre in Hz; 1000 for a band outside 0..4.
    float decayBandFrequency(int32_t band) const;
    /// Post-EQ band gain -18..+18 dB for band 0..23; updates.
    void setEqBandGain(int32_t band, float gainDb);
    /// Post-EQ band gain in dB; 0 outside 0..23.
    float eqBandGain(int32_t band) const;
    /// Post-EQ band frequency 20..20000 Hz for band 0..23; updates.
    void setEqBandFrequency(int32_t band, float hz);
    /// Post-EQ band frequency in Hz; 1000 outside 0..23.
    float eqBandFrequency(int32_t band) const;
    /// Post-EQ band Q 0.2..10 for band 0..23; updates.
    void setEqBandQ(int32_t band, float q);
    /// Post-EQ band Q; 1.0 outside 0..23.
    float eqBandQ(int32_t band) const;
    /// Post-EQ band type code for band 0..23, stored as given (unknown codes act as a bell); updates.
    void setEqBandType(int32_t band, int32_t type);
    /// Post-EQ band type code; 0 outside 0..23.
    int32_t eqBandType(int32_t band) const;
};
