#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine_test_support.h"

namespace {

constexpr float kRate = 48000.0f;
constexpr int32_t kBlock = 512;

// 0 dB-peak band-pass at 1 kHz (bandwidth about 0.7 octave), in double.
struct MidBand {
    double b0, b2, a1, a2;
    double x1 = 0.0, x2 = 0.0, y1 = 0.0, y2 = 0.0;

    MidBand() {
        const double w = 2.0 * M_PI * 1000.0 / kRate;
        const double alpha = std::sin(w) / (2.0 * 2.0);
        const double a0 = 1.0 + alpha;
        b0 = alpha / a0;
        b2 = -alpha / a0;
        a1 = -2.0 * std::cos(w) / a0;
        a2 = (1.0 - alpha) / a0;
    }
    double operator()(double x) {
        const double y = b0 * x + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }
};

// T60 of the 1 kHz band of the wet impulse response: Schroeder backward integration of both
// channels' band energy, a straight line fitted to the decay curve from -5 to -25 dB,
// extrapolated to -60 dB.
double midBandT60(ReverbEngine& engine, double seconds) {
    const auto frames = static_cast<size_t>(seconds * kRate);
    StereoSignal impulse(frames);
    impulse.left[0] = impulse.right[0] = 0.5f;  // below the output ceiling: the path stays linear
    const StereoSignal out = render(engine, impulse, kBlock);
    MidBand left;
    MidBand right;
    std::vector<double> energy(frames);
    for (size_t i = 0; i < frames; ++i) {
        const double l = left(out.left[i]);
        const double r = right(out.right[i]);
        energy[i] = l * l + r * r;
    }
    std::vector<double> remaining(frames + 1, 0.0);
    for (size_t i = frames; i-- > 0;) remaining[i] = remaining[i + 1] + energy[i];

    double st = 0.0, sd = 0.0, stt = 0.0, std_ = 0.0;
    int n = 0;
    for (size_t i = 0; i < frames; ++i) {
        const double db = 10.0 * std::log10(remaining[i] / remaining[0]);
        if (db > -5.0) continue;
        if (db < -25.0) break;
        const double t = static_cast<double>(i) / kRate;
        st += t;
        sd += db;
        stt += t * t;
        std_ += t * db;
        ++n;
    }
    const double slope = (n * std_ - st * sd) / (n * stt - st * st);  // dB per second
    return -60.0 / slope;
}

// An impulse response of the tank alone: fully wet, no early reflections, no pre-delay.
double measured(int32_t model, float space, float decay, double& expected) {
    auto engine = makeEngine(kRate);
    engine->model = model;
    engine->space = space;
    engine->decay = decay;
    engine->mix = 1.0f;
    engine->erLevel = 0.0f;
    engine->predelayMs = 0.0f;
    engine->snapToTargets();
    expected = engine->rt60Seconds();
    return midBandT60(*engine, std::max(2.0, 1.6 * expected));
}

class DecayTime : public ::testing::TestWithParam<int32_t> {};

TEST_P(DecayTime, MidBandFollowsSpaceAndDecay) {
    const int32_t model = GetParam();
    struct Setting {
        float space;
        float decay;
    };
    // Space rising at the default decay, then the decay rising at a middle space.
    const Setting bySpace[] = {{0.2f, 1.0f}, {0.5f, 1.0f}, {0.8f, 1.0f}};
    const Setting byDecay[] = {{0.5f, 0.5f}, {0.5f, 1.0f}, {0.5f, 1.5f}};
    for (const auto* series : {bySpace, byDecay}) {
        double previous = 0.0;
        for (int i = 0; i < 3; ++i) {
            const Setting s = series[i];
            double expected = 0.0;
            const double t60 = measured(model, s.space, s.decay, expected);
            SCOPED_TRACE(::testing::Message() << "model " << model << ", space " << s.space << ", decay " << s.decay
                                              << ": T60 " << t60 << " s, rt60Seconds " << expected << " s");
            EXPECT_GT(t60, 1.2 * previous);
            EXPECT_GT(t60, 0.7 * expected);
            EXPECT_LT(t60, 1.3 * expected);
            previous = t60;
        }
    }
}

// Room, Plate, Hall, Cathedral, Vintage and Black Hole: the shortest and the largest spaces,
// the plate's short lines and the Vintage colouring (the shimmer models feed energy back in).
INSTANTIATE_TEST_SUITE_P(SeveralModels, DecayTime, ::testing::Values(0, 1, 3, 4, 5, 15));

}  // namespace
