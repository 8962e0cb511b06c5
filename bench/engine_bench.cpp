// Real-time factor of the reverb engine: N seconds (default 20) of stereo noise at 48 kHz in
// 512-frame blocks through the block process. An optional second argument picks the space model.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <vector>

#include <xmmintrin.h>

#include "engine/reverb_engine.h"

namespace {

constexpr float kSampleRate = 48000.0f;
constexpr int kBlockFrames = 512;

}  // namespace

int main(int argc, char** argv) {
    const double seconds = argc > 1 ? std::atof(argv[1]) : 20.0;
    if (!(seconds > 0.0) || seconds > 36000.0) {
        std::fprintf(stderr, "usage: engine_bench [seconds 0..36000] [model 0..15]\n");
        return 2;
    }
    const int model = argc > 2 ? std::atoi(argv[2]) : 0;
    if (model < 0 || model > 15) {
        std::fprintf(stderr, "model must be 0..15\n");
        return 2;
    }

    // The plug-in runs every block with flush-to-zero and denormals-are-zero; so does the bench.
    _mm_setcsr(_mm_getcsr() | 0x8040u);

    auto engine = std::make_unique<ReverbEngine>();
    engine->prepare(kSampleRate);
    engine->model = model;
    engine->updateCoefficients();
    engine->snapToTargets();

    // A fixed seed keeps runs comparable.
    std::mt19937 generator(12345u);
    std::uniform_real_distribution<float> noise(-0.5f, 0.5f);
    const auto totalFrames = static_cast<long long>(seconds * kSampleRate);
    std::vector<float> inL(kBlockFrames), inR(kBlockFrames), outL(kBlockFrames), outR(kBlockFrames);

    double busySeconds = 0.0;
    double checksum = 0.0;
    for (long long done = 0; done < totalFrames; done += kBlockFrames) {
        for (int i = 0; i < kBlockFrames; ++i) {
            inL[static_cast<size_t>(i)] = noise(generator);
            inR[static_cast<size_t>(i)] = noise(generator);
        }
        const auto start = std::chrono::steady_clock::now();
        engine->processBlock(inL.data(), inR.data(), outL.data(), outR.data(), kBlockFrames);
        busySeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        checksum += static_cast<double>(outL[0]) + static_cast<double>(outR[kBlockFrames - 1]);
    }

    const double audioSeconds = static_cast<double>(totalFrames) / kSampleRate;
    std::printf("model %d: %.1f s of audio in %.3f s: real-time factor %.1fx (checksum %.6f)\n", model,
                audioSeconds, busySeconds, audioSeconds / busySeconds, checksum);
    return 0;
}
