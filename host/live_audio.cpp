/*
 * Runs a thread that loops a stereo sound through the plug-in and sleeps between blocks to hold
 * the real-time rate. start() opens the optional output file and fills in the pointers before it
 * creates the thread, and stop() joins the thread before it closes the file, so the file is never
 * closed under a running write. The plug-in and the input are held by pointer and must outlive the
 * thread.
 */
#include "host/live_audio.h"

#include <sndfile.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "host/loaded_plugin.h"

namespace host {

namespace {

using Clock = std::chrono::steady_clock;

// Later than this behind the schedule (a stall, a suspended process), the pace starts afresh
// instead of racing to catch up.
constexpr auto kMaxLag = std::chrono::milliseconds(200);

}  // namespace

bool LiveAudio::start(LoadedPlugin& plugin, const StereoAudio& input, int blockSize, const std::string& outPath,
                      std::string& error) {
    if (running_.load() || input.frames() == 0 || blockSize < 1) {
        error = "nothing to play";
        return false;
    }
    if (!outPath.empty()) {
        SF_INFO info{};
        info.samplerate = input.sampleRate;
        info.channels = 2;
        info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_24;
        SNDFILE* file = sf_open(outPath.c_str(), SFM_WRITE, &info);
        if (file == nullptr) {
            error = "cannot write " + outPath + ": " + sf_strerror(nullptr);
            return false;
        }
        output_ = file;
    }
    plugin_ = &plugin;
    input_ = &input;
    blockSize_ = blockSize;
    // Set before the thread exists, because run() tests the flag at the top of its loop and would
    // otherwise end at once.
    running_.store(true);
    thread_ = std::thread([this] { run(); });
    return true;
}

void LiveAudio::stop() {
    running_.store(false);
    if (thread_.joinable()) thread_.join();
    if (output_ != nullptr) {
        sf_close(static_cast<SNDFILE*>(output_));
        output_ = nullptr;
    }
}

void LiveAudio::run() {
    const auto frames = static_cast<size_t>(blockSize_);
    std::vector<float> inLeft(frames), inRight(frames), outLeft(frames), outRight(frames);
    std::vector<float> interleaved(frames * 2);
    const StereoAudio& input = *input_;
    // The length of one block in clock ticks; 512 frames at 48000 Hz last about 10.67 ms.
    const auto blockTime = std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(static_cast<double>(frames) / input.sampleRate));
    size_t position = 0;
    Clock::time_point due = Clock::now();
    while (running_.load(std::memory_order_relaxed)) {
        for (size_t i = 0; i < frames; ++i) {
            inLeft[i] = input.left[position];
            inRight[i] = input.right[position];
            // Wrapping per frame lets a sound shorter than a block repeat within it. The modulo
            // needs a non-empty input, which start() has checked.
            position = (position + 1) % input.frames();
        }
        float* inputs[2] = {inLeft.data(), inRight.data()};
        float* outputs[2] = {outLeft.data(), outRight.data()};
        plugin_->process(inputs, outputs, static_cast<int32_t>(frames));
        framesPlayed_.fetch_add(frames, std::memory_order_relaxed);
        if (output_ != nullptr) {
            for (size_t i = 0; i < frames; ++i) {
                interleaved[2 * i] = outLeft[i];
                interleaved[2 * i + 1] = outRight[i];
            }
            sf_writef_float(static_cast<SNDFILE*>(output_), interleaved.data(), static_cast<sf_count_t>(frames));
        }
        // Counted from the previous due time and not from now, so the time spent processing does
        // not add up to a slower pace.
        due += blockTime;
        const Clock::time_point now = Clock::now();
        if (now - due > kMaxLag) due = now;
        std::this_thread::sleep_until(due);
    }
}

}  // namespace host
