#pragma once
#include <string>
#include <vector>

namespace host {

/// Stereo audio in planar float: channel 0 left, channel 1 right.
struct StereoAudio {
    std::vector<float> left;
    std::vector<float> right;
    int sampleRate = 48000;
    size_t frames() const { return left.size(); }
};

/// Reads a WAV (any format libsndfile knows); mono is doubled, more than two channels keep the
/// first two. Returns false with `error` set when the file is missing or unreadable.
bool readAudioFile(const std::string& path, StereoAudio& audio, std::string& error);

/// Writes 24-bit PCM WAV. Returns false with `error` set on failure.
bool writeWavFile(const std::string& path, const StereoAudio& audio, std::string& error);

}  // namespace host
