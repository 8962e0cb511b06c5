/*
 * Moves whole audio files between disk and planar left/right vectors through libsndfile, with an
 * interleaved float buffer as the go-between in both directions. Each function opens, transfers
 * and closes its own handle, so calls share no state. Failures come back as false with a message,
 * and a failed read leaves the audio as it was.
 */
#include "host/wav_file.h"

#include <sndfile.h>

namespace host {

bool readAudioFile(const std::string& path, StereoAudio& audio, std::string& error) {
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (!file) {
        error = "cannot read " + path + ": " + sf_strerror(nullptr);
        return false;
    }
    // Checked before the buffer is sized, because a negative frame count would turn into a huge
    // size_t. Zero frames pass and give empty audio.
    if (info.channels < 1 || info.samplerate < 1 || info.frames < 0) {
        sf_close(file);
        error = "cannot read " + path + ": no audio in it";
        return false;
    }
    std::vector<float> interleaved(static_cast<size_t>(info.frames) * static_cast<size_t>(info.channels));
    const sf_count_t got = sf_readf_float(file, interleaved.data(), info.frames);
    sf_close(file);
    // The vectors follow the frames actually decoded, so a short read leaves no silent tail.
    const size_t frames = got > 0 ? static_cast<size_t>(got) : 0;
    audio.sampleRate = info.samplerate;
    audio.left.resize(frames);
    audio.right.resize(frames);
    const size_t channels = static_cast<size_t>(info.channels);
    for (size_t i = 0; i < frames; ++i) {
        audio.left[i] = interleaved[i * channels];
        audio.right[i] = interleaved[i * channels + (channels > 1 ? 1 : 0)];
    }
    return true;
}

bool writeWavFile(const std::string& path, const StereoAudio& audio, std::string& error) {
    SF_INFO info{};
    info.samplerate = audio.sampleRate;
    info.channels = 2;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_24;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!file) {
        error = "cannot write " + path + ": " + sf_strerror(nullptr);
        return false;
    }
    // The length comes from the left channel alone; the right one must hold at least as many
    // samples.
    std::vector<float> interleaved(audio.frames() * 2);
    for (size_t i = 0; i < audio.frames(); ++i) {
        interleaved[2 * i] = audio.left[i];
        interleaved[2 * i + 1] = audio.right[i];
    }
    const sf_count_t written = sf_writef_float(file, interleaved.data(), static_cast<sf_count_t>(audio.frames()));
    sf_close(file);
    if (written != static_cast<sf_count_t>(audio.frames())) {
        error = "cannot write " + path + ": the disk refused the audio";
        return false;
    }
    return true;
}

}  // namespace host
