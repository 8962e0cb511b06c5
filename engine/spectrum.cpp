// Spectrum analysis for the editor: Hann-windowed 4096-point transforms of the two rings,
// mapped onto 256 log-spaced display bins with a +3 dB/octave tilt, then smoothed.

#include "engine/spectrum.h"

#include "engine/primitives.h"
#include "engine/reverb_engine.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <cstddef>
#include <numbers>
#include <utility>

namespace {

// Log2 of the ring size (2^12 = 4096). The two must change together, or the bit reversal permutes
// the wrong number of bits.
constexpr int kFftBits = 12;
// The input is real, so the bins above this index mirror those below it and the display never
// reads them.
constexpr int kHalfSpectrum = kSpectrumRingSize / 2;

// Each index of the transform with its bits in reverse order, worked out when compiling.
constexpr std::array<uint16_t, kSpectrumRingSize> kBitReversed = [] {
    std::array<uint16_t, kSpectrumRingSize> table{};
    for (int i = 0; i < kSpectrumRingSize; ++i) {
        int reversed = 0;
        for (int bit = 0; bit < kFftBits; ++bit) {
            // Bit 0 moves to bit 11, bit 1 to bit 10 and so on: index 1 becomes 2048 and index 3
            // becomes 3072.
            reversed |= ((i >> bit) & 1) << (kFftBits - 1 - bit);
        }
        table[static_cast<std::size_t>(i)] = static_cast<uint16_t>(reversed);
    }
    return table;
}();

using HannTable = std::array<float, kSpectrumRingSize>;

// Process-wide, built once on first use; the initialization of a function-local static is
// thread-safe.
const HannTable& hannWindow() {
    static const HannTable table = [] {
        HannTable w{};
        for (int k = 0; k < kSpectrumRingSize; ++k) {
            // Dividing by 4095, the last index, makes the window symmetric with both ends at 0;
            // the constant has to follow the ring size.
            w[static_cast<std::size_t>(k)] =
                (1.0f - std::cos(2.0f * std::numbers::pi_v<float> * static_cast<float>(k) / 4095.0f)) / 2.0f;
        }
        return w;
    }();
    return table;
}


// One NaN or infinity in a ring would spread through the transform to every bin, so such a sample
// counts as silence.
float finiteOrZero(float x) {
    return std::isfinite(x) ? x : 0.0f;
}

float binMagnitude(const float* re, const float* im, int bin) {
    return std::sqrt(re[bin] * re[bin] + im[bin] * im[bin]);
}

// Magnitude of one display bin spanning FFT bins lo..hi: wide bins blend mean and peak power,
// narrow ones interpolate between the two FFT bins around the centre.
float displayMagnitude(const float* re, const float* im, int lo, int hi, float kappa, float f) {
    // True for spans of three or more FFT bins, such as 10..12. A span clipped at the top of the
    // spectrum can have hi below lo; it takes the interpolating path too.
    if (lo + 1 < hi) {
        float sum = 0.0f;
        float peak = 0.0f;
        for (int k = lo; k <= hi; ++k) {
            const float p = re[k] * re[k] + im[k] * im[k];
            sum += p;
            if (p > peak) {
                peak = p;
            }
        }
        const float mean = sum / static_cast<float>(hi - lo + 1);
        // The peak term keeps a lone tone visible in a wide bin. With power 1 in one of four FFT
        // bins and 0 in the rest, the mean is 0.25 and the result 0.45 * 0.5 + 0.55 * 1 = 0.775.
        return 0.45f * std::sqrt(mean) + 0.55f * std::sqrt(peak);
    }
    // kappa * f is the fractional FFT bin of the centre: 100 Hz at 48 kHz gives 8.53, so b = 8 and
    // t = 0.53.
    int b = static_cast<int>(kappa * f);
    if (b < 1) {
        b = 1;
    }
    // Leaves room for the read of b + 1, which then stays within the half spectrum.
    if (b > kHalfSpectrum - 2) {
        b = kHalfSpectrum - 2;
    }
    // The limits matter when b was moved: 20 Hz at 192 kHz lies at 0.43, b becomes 1 and t is held
    // at 0 instead of extrapolating.
    const float t = limited(kappa * f - static_cast<float>(b), 0.0f, 1.0f);
    const float low = binMagnitude(re, im, b);
    const float high = binMagnitude(re, im, b + 1);
    return low + (high - low) * t;
}

float displayLevel(float magnitude, float tiltDb) {
    // A full-scale sine peaks near 1024 after the Hann window (a quarter of 4096), so it reads
    // about 0 dB. The small offset keeps the logarithm finite for silence, at -120 dB.
    const float db = 20.0f * std::log10(magnitude / 1024.0f + 1e-6f);
    // Maps -68..+4 dB onto 0..1; 0 dB without tilt gives 68 / 72 = 0.94.
    return limited((db + tiltDb + 68.0f) / 72.0f, 0.0f, 1.0f);
}

// The weights add up to 1 and a missing neighbour is replaced by the centre, so a flat spectrum
// stays flat up to both ends.
float blurred(const std::array<float, kSpectrumBinCount>& level, int i) {
    const float centre = level[static_cast<std::size_t>(i)];
    const float below = i > 0 ? level[static_cast<std::size_t>(i - 1)] : centre;
    const float above = i + 1 < kSpectrumBinCount ? level[static_cast<std::size_t>(i + 1)] : centre;
    return 0.22f * below + 0.56f * centre + 0.22f * above;
}

float decayedState(float state, float factor) {
    state *= factor;
    // Snapping to 0 ends the decay after finitely many frames instead of letting it creep through
    // ever smaller values.
    return state < 1e-4f ? 0.0f : state;
}

} // namespace

void fft4096(float* re, float* im) {
    for (int i = 0; i < kSpectrumRingSize; ++i) {
        const int reversed = kBitReversed[static_cast<std::size_t>(i)];
        // Each pair is met twice, once from either index; swapping both times would undo the
        // reordering.
        if (reversed > i) {
            std::swap(re[i], re[reversed]);
            std::swap(im[i], im[reversed]);
        }
    }
    // Each pass joins pairs of finished transforms of half the size, which is why the input had to
    // be put in bit-reversed order first.
    for (int size = 2; size <= kSpectrumRingSize; size *= 2) {
        const int half = size / 2;
        const double angle = -2.0 * std::numbers::pi / static_cast<double>(size);
        const float stepRe = static_cast<float>(std::cos(angle));
        const float stepIm = static_cast<float>(std::sin(angle));
        for (int group = 0; group < kSpectrumRingSize; group += size) {
            // The twiddle factor advances by repeated multiplication. Starting again at 1 for each
            // group keeps rounding error from building up across groups.
            float wRe = 1.0f;
            float wIm = 0.0f;
            for (int j = 0; j < half; ++j) {
                const int top = group + j;
                const int bottom = top + half;
                const float tRe = wRe * re[bottom] - wIm * im[bottom];
                const float tIm = wRe * im[bottom] + wIm * re[bottom];
                re[bottom] = re[top] - tRe;
                im[bottom] = im[top] - tIm;
                re[top] += tRe;
                im[top] += tIm;
                // Held in a temporary because the next line still needs the old wRe.
                const float nextRe = wRe * stepRe - wIm * stepIm;
                wIm = wRe * stepIm + wIm * stepRe;
                wRe = nextRe;
            }
        }
    }
}

void SpectrumAnalyzer::resetForPreparation() {
    const double logLow = std::log10(20.0);
    const double logHigh = std::log10(20000.0);
    for (int j = 0; j < kSpectrumBinCount; ++j) {
        const std::size_t i = static_cast<std::size_t>(j);
        // Exactly 20 Hz at j = 0 and 20000 Hz at j = 255.
        const double exponent = logLow + (static_cast<double>(j) / 255.0) * (logHigh - logLow);
        float frequency = static_cast<float>(std::pow(10.0, exponent));
        if (j == 0) {
            frequency = 20.0f;
        } else if (j == kSpectrumBinCount - 1) {
            frequency = 20000.0f;
        }
        binFrequency[i].store(frequency, std::memory_order_relaxed);
        binDecay[i].store(0.88f, std::memory_order_relaxed);
        inputSpectrum[i].exchange(0.0f, std::memory_order_relaxed);
        wetSpectrum[i].exchange(0.0f, std::memory_order_relaxed);
        inputSpectrumState[i] = 0.0f;
        wetSpectrumState[i] = 0.0f;
    }
    for (std::size_t k = 0; k < static_cast<std::size_t>(kSpectrumRingSize); ++k) {
        wetRing[k].store(0.0f, std::memory_order_relaxed);
        inputRing[k].store(0.0f, std::memory_order_relaxed);
    }
    ringWriteIndex.exchange(0, std::memory_order_relaxed);
    // updateBinDecay compares only the decay bands, so the rewritten bin frequencies must
    // invalidate its cached multipliers here.
    binDecayMultiplierValid = false;
}

// The multipliers depend on the bands alone, so a change of rt60 reuses them and repeats only the
// final loop.
void SpectrumAnalyzer::updateBinDecay(float rt60, const DecayBands& bands) {
    bool cached = binDecayMultiplierValid;
    for (std::size_t k = 0; k < bands.freqHz.size(); ++k) {
        cached = cached && cachedBandFreqHz[k] == bands.freqHz[k] && cachedBandMultiplier[k] == bands.multiplier[k];
    }
    if (!cached) {
        binDecayMultiplierValid = false;
        for (std::size_t j = 0; j < static_cast<std::size_t>(kSpectrumBinCount); ++j) {
            binDecayMultiplier[j] = decayMultiplier(binFrequency[j].load(std::memory_order_relaxed), bands);
        }
        for (std::size_t k = 0; k < bands.freqHz.size(); ++k) {
            cachedBandFreqHz[k] = bands.freqHz[k];
            cachedBandMultiplier[k] = bands.multiplier[k];
        }
        binDecayMultiplierValid = true;
    }
    // Release factor per analysis frame (60 per second) that lowers a level by 60 dB over the
    // decay time at the bin's frequency.
    for (std::size_t j = 0; j < static_cast<std::size_t>(kSpectrumBinCount); ++j) {
        const float r = binDecayMultiplier[j] * rt60;
        // 6.908 is ln(1000), the 60 dB fall. A decay of 2 s gives exp(-6.908 / 120) = 0.944. The
        // 0.15 s floor prevents a division by zero.
        binDecay[j].store(std::exp(-6.908f / (std::fmax(r, 0.15f) * 60.0f)), std::memory_order_relaxed);
    }
}

void SpectrumAnalyzer::analyze(float sampleRate) {
    const HannTable& window = hannWindow();

    // The transform works in place, so these still hold the previous frame's output; the ring
    // signals are real and need zero imaginary parts.
    wetImag.fill(0.0f);
    inputImag.fill(0.0f);

    // The write index is the oldest sample; the window runs from it to the newest.
    const int32_t start = ringWriteIndex.load(std::memory_order_relaxed) & (kSpectrumRingSize - 1);
    float wetEnergy = 0.0f;
    float inputEnergy = 0.0f;
    for (int k = 0; k < kSpectrumRingSize; ++k) {
        const std::size_t slot = static_cast<std::size_t>((start + k) & (kSpectrumRingSize - 1));
        const std::size_t i = static_cast<std::size_t>(k);
        const float wet = finiteOrZero(wetRing[slot].load(std::memory_order_relaxed));
        const float input = finiteOrZero(inputRing[slot].load(std::memory_order_relaxed));
        wetReal[i] = wet * window[i];
        inputReal[i] = input * window[i];
        // Summed before windowing, so sound near the window's edges also counts against the
        // silence test.
        wetEnergy += wet * wet;
        inputEnergy += input * input;
    }

    // With both rings silent the transforms are skipped, but the states must keep falling or the
    // display would freeze. From 1, a wet state reaches 0 after 57 frames.
    if (wetEnergy < 1e-9f && inputEnergy < 1e-9f) {
        for (std::size_t i = 0; i < static_cast<std::size_t>(kSpectrumBinCount); ++i) {
            wetSpectrumState[i] = decayedState(wetSpectrumState[i], 0.85f);
            inputSpectrumState[i] = decayedState(inputSpectrumState[i], 0.72f);
            wetSpectrum[i].store(wetSpectrumState[i], std::memory_order_relaxed);
            inputSpectrum[i].store(inputSpectrumState[i], std::memory_order_relaxed);
        }
        return;
    }

    fft4096(wetReal.data(), wetImag.data());
    fft4096(inputReal.data(), inputImag.data());

    // The levels of all bins are finished before any is blurred, since blurring needs the
    // unblurred neighbours on both sides.
    std::array<float, kSpectrumBinCount> wetLevel{};
    std::array<float, kSpectrumBinCount> inputLevel{};
    const float kappa = static_cast<float>(kSpectrumRingSize) / sampleRate;
    for (int j = 0; j < kSpectrumBinCount; ++j) {
        const std::size_t i = static_cast<std::size_t>(j);
        const float f = binFrequency[i].load(std::memory_order_relaxed);
        // The outermost bins lack a neighbour; 3% stands in for it, close to the regular spacing
        // of about 2.7%.
        const float below = j > 0 ? binFrequency[i - 1].load(std::memory_order_relaxed) : 0.97f * f;
        const float above =
            j + 1 < kSpectrumBinCount ? binFrequency[i + 1].load(std::memory_order_relaxed) : 1.03f * f;
        // Each display bin reaches halfway to its neighbours' centres. The lower limit of 1 keeps
        // the DC bin out.
        int lo = static_cast<int>(kappa * (below + f) / 2.0f);
        if (lo < 1) {
            lo = 1;
        }
        int hi = static_cast<int>(kappa * (above + f) / 2.0f);
        if (hi > kHalfSpectrum - 1) {
            hi = kHalfSpectrum - 1;
        }
        // Pivots at 1 kHz: +3 dB at 2 kHz, about -16.9 dB at 20 Hz.
        const float tiltDb = 3.0f * std::log2(std::fmax(f, 20.0f) / 1000.0f);
        wetLevel[i] = displayLevel(displayMagnitude(wetReal.data(), wetImag.data(), lo, hi, kappa, f), tiltDb);
        inputLevel[i] =
            displayLevel(displayMagnitude(inputReal.data(), inputImag.data(), lo, hi, kappa, f), tiltDb);
    }

    for (int j = 0; j < kSpectrumBinCount; ++j) {
        const std::size_t i = static_cast<std::size_t>(j);
        const float wetTarget = blurred(wetLevel, j);
        // A rise closes 45% of the gap per frame. A fall ignores the target's distance and just
        // multiplies, so it may dip slightly below the target and rise again on the next frame.
        if (wetSpectrumState[i] < wetTarget) {
            wetSpectrumState[i] += (wetTarget - wetSpectrumState[i]) * 0.45f;
        } else {
            // These limits correspond to decay times of roughly 0.66 s and 2.8 s; beyond them the
            // display's release no longer changes.
            const float release = limited(binDecay[i].load(std::memory_order_relaxed), 0.84f, 0.96f);
            wetSpectrumState[i] = decayedState(wetSpectrumState[i], release);
        }
        wetSpectrum[i].store(wetSpectrumState[i], std::memory_order_relaxed);

        const float inputTarget = blurred(inputLevel, j);
        if (inputSpectrumState[i] < inputTarget) {
            inputSpectrumState[i] += (inputTarget - inputSpectrumState[i]) * 0.5f;
        } else {
            // The dry input has no reverb tail to follow, so its release is one fixed factor for
            // every bin.
            inputSpectrumState[i] = decayedState(inputSpectrumState[i], 0.78f);
        }
        inputSpectrum[i].store(inputSpectrumState[i], std::memory_order_relaxed);
    }
}

void ReverbEngine::analyzeSpectrum() {
    analyzer.analyze(sampleRate);
}
