// render_compare make-input IN.wav: a deterministic stereo test input (integer noise bursts and
// clicks, no maths library involved), so both builds render exactly the same samples.
// render_compare A.wav B.wav: how far two renders differ; fails unless every sample agrees to
// within -120 dB of the louder render's peak.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "host/wav_file.h"

namespace {

// One program serves both ends of a render check: it writes the input file, and later reads two
// renders and turns their largest sample difference into an exit code. The code is 0 for success,
// 1 for a failed read, write or comparison, and 2 for wrong usage. The limit is a ratio to the
// peak: -120 dB is one millionth, so a peak of 0.5 allows differences below 0.0000005.
constexpr double kLimitDb = -120.0;

int makeInput(const char* path) {
    host::StereoAudio audio;
    audio.sampleRate = 48000;
    const std::size_t frames = 96000;
    audio.left.resize(frames);
    audio.right.resize(frames);
    // The shifts and exclusive-ors below would keep a zero state at zero for ever, so the start
    // must not be zero. A fixed start repeats the same sequence in each run.
    uint32_t state = 0x2545F491u;
    for (std::size_t i = 0; i < frames; ++i) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        // The upper 24 bits fit a float exactly, so no rounding comes in; the result runs from
        // -0.5 to just below 0.5.
        const float noise = static_cast<float>(state >> 8) * (1.0f / 16777216.0f) - 0.5f;
        // Noise fills the first 6000 of every 18000 frames: 0 to 5999, then 18000 to 23999, and so
        // on.
        const bool burst = (i / 6000) % 3 == 0;
        audio.left[i] = burst ? noise * 0.6f : 0.0f;
        // A click is heard only outside a burst. Frame 4500 lies in the first burst and gets
        // noise, while frame 13500 gets the 0.9 click.
        audio.right[i] = burst ? -noise * 0.4f : (i % 9000 == 4500 ? 0.9f : 0.0f);
    }
    std::string error;
    if (!host::writeWavFile(path, audio, error)) {
        std::fprintf(stderr, "render_compare: %s\n", error.c_str());
        return 1;
    }
    return 0;
}

int compare(const char* first, const char* second) {
    host::StereoAudio a;
    host::StereoAudio b;
    std::string error;
    if (!host::readAudioFile(first, a, error) || !host::readAudioFile(second, b, error)) {
        std::fprintf(stderr, "render_compare: %s\n", error.c_str());
        return 1;
    }
    // The loop below uses one index for both files, so their lengths must agree. Empty files are
    // refused because they would prove nothing.
    if (a.frames() != b.frames() || a.sampleRate != b.sampleRate || a.frames() == 0) {
        std::fprintf(stderr, "render_compare: the renders differ in length or rate (%zu/%d and %zu/%d)\n", a.frames(),
                     a.sampleRate, b.frames(), b.sampleRate);
        return 1;
    }
    double peak = 0.0;
    double worst = 0.0;
    std::size_t differing = 0;
    for (std::size_t i = 0; i < a.frames(); ++i) {
        for (const auto& [x, y] : {std::pair{a.left[i], b.left[i]}, std::pair{a.right[i], b.right[i]}}) {
            peak = std::fmax(peak, std::fmax(std::fabs(x), std::fabs(y)));
            const double difference = std::fabs(static_cast<double>(x) - static_cast<double>(y));
            if (difference > 0.0) ++differing;
            worst = std::fmax(worst, difference);
        }
    }
    // Two silent renders would agree trivially, and a zero peak cannot serve as the divisor below.
    if (peak == 0.0) {
        std::fprintf(stderr, "render_compare: both renders are silent\n");
        return 1;
    }
    // Equal renders skip the logarithm of zero and get minus infinity, which passes. A difference
    // of 0.00000008 at a peak of 0.8 is a ratio of 0.0000001, or -140 dB, and passes too.
    const double worstDb = worst > 0.0 ? 20.0 * std::log10(worst / peak) : -INFINITY;
    std::printf("render_compare: %zu of %zu samples differ; the largest difference is %.1f dB below the peak\n",
                differing, 2 * a.frames(), worstDb);
    return worstDb < kLimitDb ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "make-input") == 0) return makeInput(argv[2]);
    if (argc == 3) return compare(argv[1], argv[2]);
    std::fprintf(stderr, "usage: render_compare make-input IN.wav | render_compare A.wav B.wav\n");
    return 2;
}
