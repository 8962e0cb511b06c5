#pragma once
// The decay-EQ curve: five bands of decay-time multipliers, each acting with a Gaussian weight
// over log frequency.

#include <array>
#include <cmath>

/// A copy of the five decay bands, taken once so that a curve is computed from one setting.
struct DecayBands {
    std::array<float, 5> freqHz{};
    std::array<float, 5> multiplier{};
};

/// Product of multiplier[k]^w with w = exp(−0.75·(log2(f / freqHz[k]))²), limited to
/// 0.2..4.5: full weight at a band's own frequency, about 0.47 one octave away. A frequency
/// that is not a number gives the neutral 1.
inline float decayMultiplier(float freqHz, const DecayBands& bands) {
    float product = 1.0f;
    for (std::size_t k = 0; k < bands.freqHz.size(); ++k) {
        const float octaves = std::log2(freqHz / bands.freqHz[k]);
        const float weight = std::exp(-0.75f * (octaves * octaves));
        product *= std::pow(bands.multiplier[k], weight);
    }
    if (!std::isfinite(product)) {
        return 1.0f;
    }
    if (product < 0.2f) {
        return 0.2f;
    }
    return product > 4.5f ? 4.5f : product;
}
