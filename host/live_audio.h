#pragma once
// Audio for the interactive editor: a thread that plays a sound in a loop through the plug-in at
// the pace of real time, as a DAW's audio thread does, so the editor's meters, analyzer and
// ripples move. The output is dropped or streamed to a WAV file.

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>

#include "host/wav_file.h"

namespace host {

class LoadedPlugin;

/// The playing thread. Start it after the plug-in is started; stop it before the plug-in closes.
class LiveAudio {
public:
    /// Plays `input` (not empty) in blocks of `blockSize` frames through `plugin`. With an `outPath`
    /// the output is written there as 24-bit WAV; false (with `error` set) when it cannot be opened.
    bool start(LoadedPlugin& plugin, const StereoAudio& input, int blockSize, const std::string& outPath, std::string& error);
    /// Ends the thread and closes the output file. Safe to call more than once.
    void stop();
    ~LiveAudio() { stop(); }

    /// Frames sent through the plug-in so far. Any thread.
    uint64_t framesPlayed() const { return framesPlayed_.load(std::memory_order_relaxed); }

private:
    void run();

    LoadedPlugin* plugin_ = nullptr;
    const StereoAudio* input_ = nullptr;
    int blockSize_ = 512;
    void* output_ = nullptr;  // the open sound file, or null
    std::atomic<bool> running_{false};
    std::atomic<uint64_t> framesPlayed_{0};
    std::thread thread_;
};

}  // namespace host
