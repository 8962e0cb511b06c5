// Real-time factor of the reverb engine's block process: stereo noise at 48 kHz in 512-frame
// blocks, for each space model at a mid setting, for every factory program and for one run with
// all 24 post-EQ bands active.
//
//   engine_bench [seconds]                      every configuration, `seconds` of audio each (4)
//   engine_bench --one model|program|eq24 [index] [seconds]
//                                               one configuration only (for callgrind)
//   --baseline (anywhere)                       the SSE2 kernels even where AVX2 is available

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <xmmintrin.h>

#include "engine/reverb_engine.h"
#include "presets/factory_preset.h"
#include "presets/programs.h"

namespace {

constexpr float kSampleRate = 48000.0f;
constexpr int kBlockFrames = 512;
constexpr int kModelCount = 16;
constexpr double kDefaultSeconds = 4.0;

enum class Kind { Model, Program, Eq24 };

// How `index` is read depends on `kind`: a space model for Model, a factory program number for
// Program, and nothing for Eq24, which ignores it.
struct Config {
    Kind kind = Kind::Model;
    int index = 0;
};

// The tally of one run. `busySeconds` holds only the time spent inside processBlock, so making the
// noise does not count against the engine.
struct Result {
    long long frames = 0;
    double busySeconds = 0.0;
    double checksum = 0.0;
    // Seconds of audio rendered per second of processing: 192000 frames are 4 s at 48 kHz, so 0.05
    // busy seconds give 80x.
    double realTimeFactor() const { return static_cast<double>(frames) / kSampleRate / busySeconds; }
};

// The engine defaults with Space at its middle.
void applyMidSetting(ReverbEngine& engine, int model) {
    engine.model = model;
    engine.space = 0.5f;
    engine.snapToTargets();
}

// All 24 bands in use, alternating cuts and boosts over the audible range.
void applyFullEq(ReverbEngine& engine) {
    applyMidSetting(engine, 3);
    engine.installDefaultEqBands();
    // The six lowest bands only get new gains, +2 on even and -2 on odd indices; their frequencies
    // stay as installed.
    for (int band = 0; band < 6; ++band) engine.setEqBandGain(band, band % 2 == 0 ? 2.0f : -2.0f);
    // The count is read again on each pass, so the loop ends only because addEqBand raises it
    // until all slots are taken.
    while (engine.eqBandCount.load() < kEqBandSlots) {
        const int n = engine.eqBandCount.load();
        // Spaces the added bands evenly in pitch, counting from band 6: n = 6 gives 40 Hz, n = 23
        // gives 40 * 400 = 16000 Hz, and each step multiplies the frequency by about 1.42.
        const float hz = 40.0f * std::pow(400.0f, static_cast<float>(n - 6) / 17.0f);
        engine.addEqBand(hz, n % 2 == 0 ? 3.0f : -3.0f, 2.0f);
    }
    engine.snapToTargets();
}

void configure(ReverbEngine& engine, const Config& config) {
    switch (config.kind) {
        case Kind::Model: applyMidSetting(engine, config.index); break;
        case Kind::Program: loadFactoryProgram(engine, config.index, ProgramLoadScope::Complete); break;
        case Kind::Eq24: applyFullEq(engine); break;
    }
}

// Builds a new engine for each configuration, so no reverb tail or setting carries over from the
// one before. The kernel level is chosen first, then the engine is prepared, then configured.
Result run(const Config& config, double seconds, bool baseline) {
    auto engine = std::make_unique<ReverbEngine>();
    if (baseline) engine->simdLevel = SimdLevel::Sse2;
    engine->prepare(kSampleRate);
    configure(*engine, config);

    // A fixed seed keeps runs comparable.
    std::mt19937 generator(12345u);
    std::uniform_real_distribution<float> noise(-0.5f, 0.5f);
    const auto totalFrames = static_cast<long long>(seconds * kSampleRate);
    std::vector<float> inL(kBlockFrames), inR(kBlockFrames), outL(kBlockFrames), outR(kBlockFrames);

    Result result;
    // Renders whole blocks only, so the last one may pass the requested length: 1 s asks for 48000
    // frames and renders 94 blocks, 48128 frames. `result.frames` counts what was really rendered,
    // which keeps the factor right.
    for (; result.frames < totalFrames; result.frames += kBlockFrames) {
        for (size_t i = 0; i < kBlockFrames; ++i) {
            inL[i] = noise(generator);
            inR[i] = noise(generator);
        }
        const auto start = std::chrono::steady_clock::now();
        engine->processBlock(inL.data(), inR.data(), outL.data(), outR.data(), kBlockFrames);
        result.busySeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // Sums one output sample per channel and block. With the fixed seed, a changed checksum
        // between two runs of the same configuration shows that the sound changed, not just the
        // speed.
        result.checksum += static_cast<double>(outL[0]) + static_cast<double>(outR[kBlockFrames - 1]);
    }
    return result;
}

std::string describe(const Config& config) {
    switch (config.kind) {
        case Kind::Model: return "model " + std::to_string(config.index);
        case Kind::Program: return "program " + std::to_string(config.index) + " \"" + factoryPreset(config.index).name + "\"";
        case Kind::Eq24: return "24 post-EQ bands (Hall)";
    }
    return {};
}

void report(const Config& config, const Result& r) {
    std::printf("%-44s %6.1fx real time  (%lld frames, checksum %.6f)\n", describe(config).c_str(), r.realTimeFactor(),
                r.frames, r.checksum);
}

// Returns the exit status as well, so main can leave with `return usage()`.
int usage() {
    std::fprintf(stderr,
                 "usage: engine_bench [seconds] [--baseline]\n"
                 "       engine_bench --one model 0..15 | program 0..111 | eq24 [seconds] [--baseline]\n");
    return 2;
}

// atof gives 0 for text that is not a number, so the lower bound rejects that too. `seconds` is
// overwritten even on failure; callers must then stop.
bool parseSeconds(const char* text, double& seconds) {
    seconds = std::atof(text);
    return seconds > 0.0 && seconds <= 36000.0;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<const char*> args;
    bool baseline = false;
    for (int i = 1; i < argc; ++i) {
        // The flag is taken out here, so the positions tested below hold wherever it stood on the
        // command line.
        if (std::strcmp(argv[i], "--baseline") == 0) {
            baseline = true;
        } else {
            args.push_back(argv[i]);
        }
    }

    // The plug-in runs every block with flush-to-zero and denormals-are-zero; so does the bench.
    _mm_setcsr(_mm_getcsr() | 0x8040u);

    double seconds = kDefaultSeconds;
    if (!args.empty() && std::strcmp(args[0], "--one") == 0) {
        if (args.size() < 2) return usage();
        Config config;
        // Position of the optional seconds: 2 after `eq24`, 3 after `model` or `program`, which
        // take an index first.
        size_t next = 2;
        if (std::strcmp(args[1], "eq24") == 0) {
            config.kind = Kind::Eq24;
        } else {
            if (args.size() < 3) return usage();
            // Any word but `model` counts as Program for the moment; the next line turns away
            // those that are not `program`.
            config.kind = std::strcmp(args[1], "model") == 0 ? Kind::Model : Kind::Program;
            if (config.kind == Kind::Program && std::strcmp(args[1], "program") != 0) return usage();
            config.index = std::atoi(args[2]);
            const int count = config.kind == Kind::Model ? kModelCount : factoryPresetCount();
            if (config.index < 0 || config.index >= count) return usage();
            next = 3;
        }
        if (args.size() > next && !parseSeconds(args[next], seconds)) return usage();
        report(config, run(config, seconds, baseline));
        return 0;
    }
    if (!args.empty() && !parseSeconds(args[0], seconds)) return usage();

    std::printf("%s kernels, %.1f s of audio per configuration\n", baseline ? "SSE2" : "best available", seconds);
    // Starts above any factor a run can reach, so the first configuration replaces it.
    double slowest = 1e30;
    std::string slowestName;
    const auto note = [&](const Config& config) {
        const Result r = run(config, seconds, baseline);
        report(config, r);
        // A strict comparison: on a tie the earlier configuration keeps its place.
        if (r.realTimeFactor() < slowest) {
            slowest = r.realTimeFactor();
            slowestName = describe(config);
        }
    };
    for (int model = 0; model < kModelCount; ++model) note({Kind::Model, model});
    for (int program = 0; program < factoryPresetCount(); ++program) note({Kind::Program, program});
    note({Kind::Eq24, 0});
    std::printf("slowest: %s at %.1fx real time\n", slowestName.c_str(), slowest);
    return 0;
}
