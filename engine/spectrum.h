#pragma once
// Data the editor's spectrum display reads: the two sample rings the audio thread feeds and the
// smoothed 256-bin spectra the analysis publishes.
//
// Threads: the audio thread writes the rings and `ringWriteIndex`; the editor thread runs the
// analysis and reads the published spectra; the coefficient update (any host thread) writes
// `binDecay`. Those cross-thread fields are relaxed atomics (plain loads and stores on x86-64);
// a torn window only affects one display frame. The FFT work arrays and the smoothed states
// belong to the analysis alone.

#include "engine/decay_eq.h"
#include "engine/relaxed.h"

#include <array>
#include <atomic>
#include <cstdint>

inline constexpr int kSpectrumRingSize = 4096;
inline constexpr int kSpectrumBinCount = 256;

/// The analyzer arrays of the engine: rings, FFT work, bin tables and display spectra.
struct SpectrumAnalyzer {
    /// (L + R)/2 of the wet signal after width. Written by the audio thread.
    std::array<std::atomic<float>, kSpectrumRingSize> wetRing{};
    /// (rawL + rawR)/2 of the raw input. Written by the audio thread.
    std::array<std::atomic<float>, kSpectrumRingSize> inputRing{};
    /// Next ring slot, 0..4095 (the oldest sample). Written by the audio thread.
    std::atomic<int32_t> ringWriteIndex{0};

    // FFT work, editor thread only.
    std::array<float, kSpectrumRingSize> wetReal{};
    std::array<float, kSpectrumRingSize> wetImag{};
    std::array<float, kSpectrumRingSize> inputReal{};
    std::array<float, kSpectrumRingSize> inputImag{};

    /// Published display levels 0..1, read by the editor.
    std::array<std::atomic<float>, kSpectrumBinCount> inputSpectrum{};
    std::array<std::atomic<float>, kSpectrumBinCount> wetSpectrum{};
    /// Smoothed levels; the published arrays are copies. Editor thread only.
    std::array<float, kSpectrumBinCount> inputSpectrumState{};
    std::array<float, kSpectrumBinCount> wetSpectrumState{};

    /// Bin centre frequencies in Hz, 20..20000 on a log scale (set at preparation).
    std::array<std::atomic<float>, kSpectrumBinCount> binFrequency{};
    /// Per-analysis release factors of the wet display, from the decay time at each bin.
    std::array<std::atomic<float>, kSpectrumBinCount> binDecay{};

    // Decay-EQ multiplier at each bin, kept by the coefficient update (any control thread) and
    // recomputed only when the decay bands or the bin frequencies change: it is most of the
    // update's cost otherwise.
    // Relaxed because two control threads may run the update at once; a mix only affects the
    // display's release speed.
    std::array<Relaxed<float>, kSpectrumBinCount> binDecayMultiplier{};
    std::array<Relaxed<float>, 5> cachedBandFreqHz{};  ///< the bands the multipliers are for
    std::array<Relaxed<float>, 5> cachedBandMultiplier{};
    Relaxed<bool> binDecayMultiplierValid{false};

    /// Audio thread: appends one wet and one input sample to the rings.
    void pushSamples(float wet, float input) {
        const int32_t index = ringWriteIndex.load(std::memory_order_relaxed);
        wetRing[static_cast<std::size_t>(index)].store(wet, std::memory_order_relaxed);
        inputRing[static_cast<std::size_t>(index)].store(input, std::memory_order_relaxed);
        ringWriteIndex.store((index + 1) & (kSpectrumRingSize - 1), std::memory_order_relaxed);
    }

    /// Preparation (no block running): log-spaced bin frequencies, release factors 0.88,
    /// spectra, states and rings cleared, write index 0.
    void resetForPreparation();

    /// Coefficient update: release factors for a base decay time `rt60` and the decay bands.
    void updateBinDecay(float rt60, const DecayBands& bands);

    /// Editor thread: windows and transforms both rings and moves the display states toward
    /// the new levels (the wet one falling at the per-bin decay speed).
    void analyze(float sampleRate);
};

/// In-place forward complex FFT of 4096 points, unscaled.
void fft4096(float* re, float* im);
