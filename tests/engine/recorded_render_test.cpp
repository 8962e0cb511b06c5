#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine/reverb_engine.h"
#include "engine_test_support.h"
#include "presets/programs.h"

// A fixed render of several programs and states, compared with digests recorded from the
// engine: any change to the arithmetic of the block process, at any lane width, shows here. The
// digests are recorded, not derived; a deliberate change of the sound records them anew (the
// failure message prints the new value).

namespace {

constexpr float kRate = 48000.0f;
constexpr int32_t kFrames = 28800;       // 0.6 s
constexpr int32_t kNoiseFrames = 19200;  // then silence, so the tail is heard too

// Noise in -0.5..0.5 from a fixed integer generator (the same on every standard library).
struct TestNoise {
    uint32_t state;
    float next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return static_cast<float>(state >> 8) * (1.0f / 16777216.0f) - 0.5f;
    }
};

uint64_t digestOf(const std::vector<float>& left, const std::vector<float>& right) {
    uint64_t hash = 14695981039346656037ull;
    const auto add = [&hash](float sample) {
        uint32_t bits;
        std::memcpy(&bits, &sample, sizeof bits);
        hash = (hash ^ bits) * 1099511628211ull;
    };
    for (size_t i = 0; i < left.size(); ++i) {
        add(left[i]);
        add(right[i]);
    }
    return hash;
}

// Runs before every block, with the block's first frame.
using Automation = std::function<void(ReverbEngine&, int32_t)>;

struct RecordedCase {
    const char* name;
    int32_t program;
    int32_t blockFrames;
    std::function<void(ReverbEngine&)> setUp;  ///< after the program, before the render
    Automation automation;
    uint64_t digest;
};

void fullPostEq(ReverbEngine& e) {
    for (int band = 0; band < 6; ++band) e.setEqBandGain(band, band % 2 == 0 ? 2.0f : -2.0f);
    while (e.eqBandCount.load() < kEqBandSlots) {
        const int n = e.eqBandCount.load();
        e.addEqBand(40.0f * std::pow(400.0f, static_cast<float>(n - 6) / 17.0f), n % 2 == 0 ? 3.0f : -3.0f, 2.0f);
    }
    e.snapToTargets();
}

// The far corner of the settings: saturation in its large-signal branch, ducking, pre-echo.
void extremes(ReverbEngine& e) {
    e.space = 1.0f;
    e.decay = 1.65f;
    e.thickness = 1.0f;
    e.character = 1.0f;
    e.width = 2.0f;
    e.duck = 0.7f;
    e.preEcho = 0.6f;
    e.modRate = 4.0f;
    e.snapToTargets();
}

void freezeAfterNoise(ReverbEngine& e, int32_t frame) {
    if (frame >= kNoiseFrames && !e.freeze.load()) {
        e.freeze = true;
        e.updateCoefficients();
    }
}

// Host automation: space, decay and mix move every block, as a drawn curve would.
void sweep(ReverbEngine& e, int32_t frame) {
    const float position = static_cast<float>(frame) / static_cast<float>(kFrames);
    e.setSpace(0.2f + 0.7f * position);
    e.setDecay(1.5f - 0.8f * position);
    e.setMix(0.3f + 0.5f * position);
}

const std::vector<RecordedCase>& recordedCases() {
    static const std::vector<RecordedCase> cases = {
        {"plate", 0, 512, nullptr, nullptr, 0xf4eb3296db45e1aaull},
        {"vintage", 5, 64, nullptr, nullptr, 0xb63150aafd991762ull},
        {"space model, single frames", 16, 1, nullptr, nullptr, 0x65224f53ce89d372ull},
        {"shimmer", 6, 300, nullptr, nullptr, 0x79cc2fafe5113227ull},
        {"crystal", 47, 512, nullptr, nullptr, 0xd7c3ccb0ce48ef6aull},
        {"nebula 50", 50, 512, nullptr, nullptr, 0xa69818448a244650ull},
        {"nebula 51", 51, 333, nullptr, nullptr, 0x0d9eea025243c738ull},
        {"nebula 52", 52, 4096, nullptr, nullptr, 0x30c69049d40fce2bull},
        {"black hole", 53, 128, nullptr, nullptr, 0x9366fe8298965bc5ull},
        {"24 post-EQ bands", 3, 256, fullPostEq, nullptr, 0x38a852ce4ba92956ull},
        {"freeze after noise", 50, 512, nullptr, freezeAfterNoise, 0xbc71d3f3090abb41ull},
        {"extremes", 111, 97, extremes, nullptr, 0xf3361541584899d5ull},
        {"automation", 40, 200, nullptr, sweep, 0x9ab72de8b553c134ull},
    };
    return cases;
}

uint64_t renderCase(const RecordedCase& c, SimdLevel level) {
    auto engine = std::make_unique<ReverbEngine>();
    engine->simdLevel = level;
    engine->prepare(kRate);
    loadFactoryProgram(*engine, c.program, ProgramLoadScope::Complete);
    if (c.setUp) c.setUp(*engine);

    TestNoise noise{0x2545F491u};
    std::vector<float> inL(kFrames), inR(kFrames), outL(kFrames), outR(kFrames);
    for (int32_t i = 0; i < kNoiseFrames; ++i) {
        inL[static_cast<size_t>(i)] = noise.next();
        inR[static_cast<size_t>(i)] = noise.next();
    }
    inL[kNoiseFrames / 2] = 1.0f;  // one full-scale click
    for (int32_t first = 0; first < kFrames; first += c.blockFrames) {
        const int32_t n = std::min(c.blockFrames, kFrames - first);
        if (c.automation) c.automation(*engine, first);
        const auto at = static_cast<size_t>(first);
        engine->processBlock(&inL[at], &inR[at], &outL[at], &outR[at], n);
    }
    return digestOf(outL, outR);
}

TEST(RecordedRender, EveryCaseAtEveryLaneWidthRendersAsRecorded) {
    for (SimdLevel level : availableSimdLevels()) {
        for (const RecordedCase& c : recordedCases()) {
            const uint64_t digest = renderCase(c, level);
            char text[32];
            std::snprintf(text, sizeof text, "0x%016llxull", static_cast<unsigned long long>(digest));
            EXPECT_EQ(digest, c.digest) << c.name << " (" << simdLevelName(level) << ") now renders as " << text;
        }
    }
}

}  // namespace
