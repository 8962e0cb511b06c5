#pragma once
// The tank's mixing matrix, shared by the block process and its tests.

#include <span>

/// Normalized 16-point Hadamard mix in natural order, in place: four butterfly stages with
/// strides 1, 2, 4 and 8; the last stage applies the 0.25 normalization.
inline void hadamardMix16(std::span<float, 16> f) {
    for (int stride = 1; stride < 8; stride *= 2) {
        for (int start = 0; start < 16; start += 2 * stride) {
            for (int j = start; j < start + stride; ++j) {
                const float p = f[j];
                const float q = f[j + stride];
                f[j] = p + q;
                f[j + stride] = p - q;
            }
        }
    }
    for (int j = 0; j < 8; ++j) {
        const float p = f[j];
        const float q = f[j + 8];
        f[j] = (p + q) * 0.25f;
        f[j + 8] = (p - q) * 0.25f;
    }
}
