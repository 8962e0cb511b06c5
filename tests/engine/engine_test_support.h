#pragma once
// Shared support of the engine tests: engines on the heap, signals and block-wise rendering.

#include <cmath>
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "engine/reverb_engine.h"

/// Stereo signal as two equally long channels.
struct StereoSignal {
    std::vector<float> left;
    std::vector<float> right;

    explicit StereoSignal(size_t frames = 0) : left(frames, 0.0f), right(frames, 0.0f) {}
    size_t frames() const { return left.size(); }
};

/// An engine prepared for `rate` with every glide at its target.
inline std::unique_ptr<ReverbEngine> makeEngine(float rate = 48000.0f) {
    auto engine = std::make_unique<ReverbEngine>();
    if (rate != 44100.0f) engine->prepare(rate);
    engine->snapToTargets();
    return engine;
}

/// Every lane width this CPU runs, narrowest first.
inline std::vector<SimdLevel> availableSimdLevels() {
    std::vector<SimdLevel> levels;
    for (SimdLevel level : {SimdLevel::Sse2, SimdLevel::Avx2, SimdLevel::Avx512}) {
        if (level <= detectSimdLevel()) levels.push_back(level);
    }
    return levels;
}

/// Uniform noise in -amplitude..amplitude; the seed is printed by the caller on failure.
inline StereoSignal noise(size_t frames, float amplitude, uint32_t seed = 1234u) {
    std::mt19937 generator(seed);
    std::uniform_real_distribution<float> uniform(-amplitude, amplitude);
    StereoSignal s(frames);
    for (size_t i = 0; i < frames; ++i) {
        s.left[i] = uniform(generator);
        s.right[i] = uniform(generator);
    }
    return s;
}

/// Renders `in` through the engine in blocks of `blockFrames`.
inline StereoSignal render(ReverbEngine& engine, const StereoSignal& in, int32_t blockFrames = 256) {
    StereoSignal out(in.frames());
    for (size_t start = 0; start < in.frames(); start += static_cast<size_t>(blockFrames)) {
        const auto n = static_cast<int32_t>(std::min<size_t>(static_cast<size_t>(blockFrames), in.frames() - start));
        engine.processBlock(in.left.data() + start, in.right.data() + start, out.left.data() + start,
                            out.right.data() + start, n);
    }
    return out;
}

/// Largest magnitude of both channels from `from` on.
inline float peakOf(const StereoSignal& s, size_t from = 0) {
    float peak = 0.0f;
    for (size_t i = from; i < s.frames(); ++i) peak = std::max({peak, std::fabs(s.left[i]), std::fabs(s.right[i])});
    return peak;
}

/// True when every sample is finite.
inline bool allFinite(const StereoSignal& s) {
    for (size_t i = 0; i < s.frames(); ++i) {
        if (!std::isfinite(s.left[i]) || !std::isfinite(s.right[i])) return false;
    }
    return true;
}

/// Sum of squares of both channels over [from, to).
inline double energyOf(const StereoSignal& s, size_t from, size_t to) {
    double e = 0.0;
    for (size_t i = from; i < to && i < s.frames(); ++i) e += double(s.left[i]) * s.left[i] + double(s.right[i]) * s.right[i];
    return e;
}
