// Soak of the reverb engine: every space model at its most extreme settings (space 1, decay
// 1.65, thickness 1, fully wet, the other settings at their far ends), driven by full-scale
// noise or full-scale impulses, with Freeze off and with Freeze turned on after 10% of the run.
// Checks that every output sample is finite and under the ceiling and that the tank stays
// within its safety limit; prints the peaks and the real-time factor of each case.
//
//   engine_soak [seconds per case (60)] [model 0..15 (all)]
//
// Exit status 1 when any case fails. The test suite runs the same cases for 10 s each and
// also checks that no block allocates.

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <vector>

#include <xmmintrin.h>

#include "engine/reverb_engine.h"
#include "tests/support/engine_soak_cases.h"

namespace {

using soak_cases::Excitation;
using soak_cases::kCeiling;
using soak_cases::kTankLimit;

constexpr float kSampleRate = soak_cases::kRate;
constexpr int kBlockFrames = soak_cases::kBlock;

struct CaseResult {
    bool finite = true;
    float outputPeak = 0.0f;
    float tankPeak = 0.0f;
    double realTimeFactor = 0.0;
    bool passed() const { return finite && outputPeak <= kCeiling + 1e-6f && tankPeak <= std::nextafter(kTankLimit, 3.0f); }
};

CaseResult runCase(int model, Excitation excitation, bool freeze, double seconds) {
    auto engine = std::make_unique<ReverbEngine>();
    engine->prepare(kSampleRate);
    soak_cases::setExtremes(*engine, model);

    std::mt19937 generator(1000u + static_cast<unsigned>(model));
    std::vector<float> inL(kBlockFrames), inR(kBlockFrames), outL(kBlockFrames), outR(kBlockFrames);
    const auto blocks = static_cast<long long>(seconds * kSampleRate / kBlockFrames);
    const long long freezeBlock = blocks / 10;

    CaseResult result;
    double busySeconds = 0.0;
    for (long long block = 0; block < blocks; ++block) {
        if (freeze && block == freezeBlock) {
            engine->freeze = true;
            engine->updateCoefficients();
        }
        soak_cases::fillInput(excitation, generator, block * kBlockFrames, inL, inR);
        const auto start = std::chrono::steady_clock::now();
        engine->processBlock(inL.data(), inR.data(), outL.data(), outR.data(), kBlockFrames);
        busySeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        for (size_t k = 0; k < outL.size(); ++k) {
            result.finite = result.finite && std::isfinite(outL[k]) && std::isfinite(outR[k]);
            result.outputPeak = std::max({result.outputPeak, std::fabs(outL[k]), std::fabs(outR[k])});
        }
    }
    for (float v : engine->tankLines.memory) {
        result.finite = result.finite && std::isfinite(v);
        result.tankPeak = std::max(result.tankPeak, std::fabs(v));
    }
    result.realTimeFactor = static_cast<double>(blocks * kBlockFrames) / kSampleRate / busySeconds;
    return result;
}

}  // namespace

int main(int argc, char** argv) {
    const double seconds = argc > 1 ? std::atof(argv[1]) : 60.0;
    const int onlyModel = argc > 2 ? std::atoi(argv[2]) : -1;
    if (!(seconds > 0.0) || seconds > 36000.0 || onlyModel < -1 || onlyModel > 15) {
        std::fprintf(stderr, "usage: engine_soak [seconds per case 0..36000] [model 0..15]\n");
        return 2;
    }
    // Flush-to-zero and denormals-are-zero, as the plug-in sets around every block.
    _mm_setcsr(_mm_getcsr() | 0x8040u);

    int failures = 0;
    int cases = 0;
    double slowest = 1e30;
    for (int model = 0; model < 16; ++model) {
        if (onlyModel >= 0 && model != onlyModel) continue;
        for (Excitation excitation : {Excitation::Noise, Excitation::Impulses}) {
            for (bool freeze : {false, true}) {
                const CaseResult r = runCase(model, excitation, freeze, seconds);
                ++cases;
                failures += r.passed() ? 0 : 1;
                slowest = std::min(slowest, r.realTimeFactor);
                std::printf("model %2d %-8s %-10s %s  output peak %.4f  tank peak %.4f  %5.1fx real time\n", model,
                            soak_cases::excitationName(excitation), freeze ? "freeze" : "no freeze",
                            r.passed() ? "ok  " : "FAIL", r.outputPeak, r.tankPeak, r.realTimeFactor);
                std::fflush(stdout);
            }
        }
    }
    std::printf("%d of %d cases passed (%.0f s each), slowest %.1fx real time\n", cases - failures, cases, seconds, slowest);
    return failures == 0 ? 0 : 1;
}
