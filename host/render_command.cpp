/*
 * Renders a sound file or the demo signal through the plug-in into a WAV file, faster or slower
 * than real time. The input comes first because its sample rate starts the plug-in. Saved state,
 * program and parameters follow in that order, so a later setting can override an earlier one. The
 * sound and a silent tail are then processed into memory, the state is saved if asked, and the
 * plug-in is closed before the file is written. Exit code 2 means a bad argument, 1 a failure.
 */
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>

#include "host/commands.h"
#include "host/demo_signal.h"
#include "host/loaded_plugin.h"
#include "host/option_values.h"
#include "host/progress_bar.h"
#include "platform/utf8_path.h"
#include "host/wav_file.h"

namespace host {

namespace {

bool readBytes(const std::string& path, std::string& bytes) {
    std::ifstream in(platform::pathFromUtf8(path), std::ios::binary);
    if (!in) return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

bool loadChunk(LoadedPlugin& plugin, const std::string& path) {
    std::string bytes;
    if (!readBytes(path, bytes)) {
        std::fprintf(stderr, "nimbraverb: cannot read state file %s\n", path.c_str());
        return false;
    }
    // An answer of 1 counts as accepted. The bytes last only until this function returns.
    if (plugin.dispatch(effSetChunk, 0, static_cast<VstIntPtr>(bytes.size()), bytes.data()) != 1) {
        std::fprintf(stderr, "nimbraverb: the plug-in rejected the state in %s\n", path.c_str());
        return false;
    }
    return true;
}

bool saveChunk(LoadedPlugin& plugin, const std::string& path) {
    void* data = nullptr;
    // The plug-in sets data to its own buffer and returns the length, so the bytes must be written
    // out before the plug-in is closed.
    const VstIntPtr length = plugin.dispatch(effGetChunk, 0, 0, &data);
    if (length <= 0 || !data) {
        std::fprintf(stderr, "nimbraverb: the plug-in gave no state to save\n");
        return false;
    }
    std::ofstream out(platform::pathFromUtf8(path), std::ios::binary);
    out.write(static_cast<const char*>(data), length);
    // Covers a file that could not be opened too, since writing to such a stream leaves it failed.
    if (!out) {
        std::fprintf(stderr, "nimbraverb: cannot write state file %s\n", path.c_str());
        return false;
    }
    return true;
}

}  // namespace

int runRender(const Options& options) {
    if (options.positional.empty() || options.positional.size() > 2) {
        std::fprintf(stderr, "usage: nimbraverb render [IN.wav] OUT.wav [options]\n");
        return 2;
    }
    // The last path is the output, so a single path means the demo signal is the input.
    const std::string outPath = options.positional.back();
    StereoAudio dry;
    std::string error;
    if (options.positional.size() == 2) {
        if (!readAudioFile(options.positional[0], dry, error)) {
            std::fprintf(stderr, "nimbraverb: %s\n", error.c_str());
            return 1;
        }
    } else {
        dry = makeDemoSignal(options.sampleRate);
    }

    auto plugin = LoadedPlugin::load(options.pluginPath, error);
    if (!plugin) {
        std::fprintf(stderr, "nimbraverb: %s\n", error.c_str());
        return 1;
    }
    plugin->context().tempoBpm = options.tempoBpm;
    plugin->context().verbose = options.verbose;
    plugin->start(static_cast<float>(dry.sampleRate), options.blockSize);
    // This and the returns below leave closing to the plug-in object's destructor.
    if (!options.chunkIn.empty() && !loadChunk(*plugin, options.chunkIn)) return 1;
    // A negative number leaves the current program as it is.
    if (options.program >= 0) {
        if (options.program >= plugin->effect()->numPrograms) {
            std::fprintf(stderr, "nimbraverb: program %d does not exist (0..%d)\n", options.program, plugin->effect()->numPrograms - 1);
            return 2;
        }
        plugin->dispatch(effSetProgram, 0, options.program);
    }
    if (const int bad = applyParamOptions(*plugin, options.params)) return bad;

    // 3 seconds at 48000 Hz add 144000 frames, which gives the reverb time to ring out.
    const size_t tailFrames = static_cast<size_t>(std::max(0.0, options.tailSeconds) * dry.sampleRate);
    const size_t total = dry.frames() + tailFrames;
    StereoAudio wet;
    wet.sampleRate = dry.sampleRate;
    // Sized in full beforehand, so the plug-in can write each block straight to its place.
    wet.left.assign(total, 0.0f);
    wet.right.assign(total, 0.0f);
    std::vector<float> inLeft(static_cast<size_t>(options.blockSize)), inRight(inLeft.size());
    ProgressBar progress(total);
    for (size_t pos = 0; pos < total; pos += static_cast<size_t>(options.blockSize)) {
        // The last block may be shorter: 1000 frames in blocks of 512 run as 512 and 488.
        const size_t n = std::min(static_cast<size_t>(options.blockSize), total - pos);
        for (size_t i = 0; i < n; ++i) {
            // Past the end of the input the plug-in is fed silence, also within a block that the
            // end falls in.
            const bool inside = pos + i < dry.frames();
            inLeft[i] = inside ? dry.left[pos + i] : 0.0f;
            inRight[i] = inside ? dry.right[pos + i] : 0.0f;
        }
        float* inputs[2] = {inLeft.data(), inRight.data()};
        float* outputs[2] = {wet.left.data() + pos, wet.right.data() + pos};
        plugin->process(inputs, outputs, static_cast<int32_t>(n));
        progress.update(pos + n);
    }
    progress.finish();
    // Must come before close(), as the state is asked of the live plug-in. If saving fails, the
    // command ends without writing the WAV file.
    if (!options.chunkOut.empty() && !saveChunk(*plugin, options.chunkOut)) return 1;
    plugin->close();

    if (!writeWavFile(outPath, wet, error)) {
        std::fprintf(stderr, "nimbraverb: %s\n", error.c_str());
        return 1;
    }
    float peak = 0.0f;
    // Taken over both channels and the tail.
    for (size_t i = 0; i < total; ++i) peak = std::max({peak, std::abs(wet.left[i]), std::abs(wet.right[i])});
    std::printf("rendered %.2f s at %d Hz (%s) to %s, peak %.3f\n", static_cast<double>(total) / wet.sampleRate, wet.sampleRate,
                options.positional.size() == 2 ? options.positional[0].c_str() : "demo signal", outPath.c_str(), static_cast<double>(peak));
    return 0;
}

}  // namespace host
