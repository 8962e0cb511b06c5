#pragma once
#include <string>
#include <utility>
#include <vector>

namespace host {

/// Options shared by the subcommands, parsed from the command line.
struct Options {
    std::string pluginPath;
    std::vector<std::string> positional;
    int program = -1;
    std::vector<std::pair<int, float>> params;  // index, normalized value
    int blockSize = 512;
    double tailSeconds = 3.0;
    int sampleRate = 48000;
    double tempoBpm = 120.0;
    bool verbose = false;
    std::string chunkIn;
    std::string chunkOut;
};

/// `render [IN.wav] OUT.wav`: exit code 0 on success.
int runRender(const Options& options);
/// `info`: identity, parameters with their texts, programs.
int runInfo(const Options& options);

}  // namespace host
