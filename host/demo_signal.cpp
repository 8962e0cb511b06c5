/*
 * Synthesises four seconds of stereo audio by adding decaying sines and seeded noise into zeroed
 * buffers. Four hits come first, then a three-note chord from 2.2 s to 3.0 s, and the last second
 * stays silent.
 */
#include "host/demo_signal.h"

#include <cmath>
#include <random>

namespace host {

StereoAudio makeDemoSignal(int sampleRate) {
    const double rate = sampleRate;
    const size_t frames = static_cast<size_t>(4.0 * rate);
    StereoAudio audio;
    audio.sampleRate = sampleRate;
    audio.left.assign(frames, 0.0f);
    audio.right.assign(frames, 0.0f);
    std::mt19937 noise(7);  // fixed seed: the demo is the same every time
    std::uniform_real_distribution<float> uniform(-1.0f, 1.0f);
    constexpr double kPi = 3.14159265358979323846;

    // Kick-like and snare-like hits on the beats of one bar at 120 BPM.
    const double beat = 0.5 * rate;
    for (int hit = 0; hit < 4; ++hit) {
        const size_t start = static_cast<size_t>(hit * beat);
        // Hits 1 and 3, at 0.5 s and 1.5 s, are the noisy ones.
        const bool snare = hit % 2 == 1;
        // A hit lasts 0.25 s, half a beat, so hits never overlap; the second test keeps writes
        // inside the buffers.
        for (size_t i = 0; i < static_cast<size_t>(0.25 * rate) && start + i < frames; ++i) {
            const double t = i / rate;
            double s;
            if (snare) {
                s = 0.45 * uniform(noise) * std::exp(-t * 28.0) + 0.25 * std::sin(2 * kPi * 190.0 * t) * std::exp(-t * 20.0);
            } else {
                // The pitch term drops from 135 Hz at t = 0 towards 45 Hz.
                const double freq = 45.0 + 90.0 * std::exp(-t * 30.0);
                s = 0.8 * std::sin(2 * kPi * freq * t) * std::exp(-t * 9.0);
            }
            audio.left[start + i] += static_cast<float>(s);
            // The snare is 10% quieter on the right, so the two channels differ.
            audio.right[start + i] += static_cast<float>(s * (snare ? 0.9 : 1.0));
        }
    }
    // A short chord tone after the hits, so the tail can be heard.
    const size_t toneStart = static_cast<size_t>(2.2 * rate);
    const size_t toneLength = static_cast<size_t>(0.8 * rate);
    for (size_t i = 0; i < toneLength && toneStart + i < frames; ++i) {
        const double t = i / rate;
        // The linear attack reaches full level after 25 ms (1/40 s), which avoids a click at the
        // onset.
        const double envelope = std::min(1.0, t * 40.0) * std::exp(-t * 2.5);
        const double s = 0.18 * envelope * (std::sin(2 * kPi * 440.0 * t) + 0.6 * std::sin(2 * kPi * 554.37 * t) + 0.5 * std::sin(2 * kPi * 659.25 * t));
        audio.left[toneStart + i] += static_cast<float>(s);
        audio.right[toneStart + i] += static_cast<float>(s);
    }
    return audio;
}

}  // namespace host
