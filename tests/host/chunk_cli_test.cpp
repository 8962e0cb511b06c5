// Saving and restoring the plug-in's state with the command-line host's --chunk-out/--chunk-in.
#include <gtest/gtest.h>
#include <sndfile.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/support/run_command.h"

namespace {

using testing_support::CommandRun;
using testing_support::runHostTool;

// Gives an empty string when the file cannot be opened.
std::string fileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Interleaved samples of all channels, or an empty vector when the file cannot be opened. The read
// counts in frames, hence the buffer of frames times channels.
std::vector<float> wavSamples(const std::string& path) {
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (!file) return {};
    std::vector<float> samples(static_cast<size_t>(info.frames * info.channels));
    sf_readf_float(file, samples.data(), info.frames);
    sf_close(file);
    return samples;
}

class ChunkCli : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes that run at the same time out of each other's
        // folder.
        dir = std::filesystem::temp_directory_path() / ("nimbraverb-chunk-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    // Quoted for the shell command line; plain() gives the same path unquoted for opening the file
    // from the test itself.
    std::string path(const char* name) const { return "'" + (dir / name).string() + "'"; }
    std::string plain(const char* name) const { return (dir / name).string(); }
    std::filesystem::path dir;
};

}  // namespace

TEST_F(ChunkCli, SavedStateRestoresTheSameSound) {
    const std::string common = " --rate 22050 --tail 0.5";
    CommandRun run = runHostTool("render " + path("direct.wav") + common + " --program 37 --chunk-out " + path("a.state"));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const std::string saved = fileText(plain("a.state"));
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(saved.rfind("NIMBRAVERB_V2:+37:", 0), 0u) << saved;
    EXPECT_EQ(saved.substr(saved.size() - 4), " END");

    // No --program is given here, so program 37 can only come from the saved state.
    run = runHostTool("render " + path("restored.wav") + common + " --chunk-in " + path("a.state") + " --chunk-out " + path("b.state"));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const std::string resaved = fileText(plain("b.state"));
    // Only the text before the first comma and the text from "EQ1 " onwards must match exactly;
    // what lies between is left to the comparison of the sound.
    EXPECT_EQ(resaved.substr(0, resaved.find(',')), saved.substr(0, saved.find(',')));
    EXPECT_EQ(resaved.substr(resaved.find("EQ1 ")), saved.substr(saved.find("EQ1 ")));

    const std::vector<float> direct = wavSamples(plain("direct.wav"));
    const std::vector<float> restored = wavSamples(plain("restored.wav"));
    ASSERT_EQ(direct.size(), restored.size());
    // Two unreadable files would give equal, empty vectors and a difference of zero, so emptiness
    // has to fail separately.
    ASSERT_FALSE(direct.empty());
    float largestDifference = 0.0f;
    for (size_t i = 0; i < direct.size(); ++i) largestDifference = std::max(largestDifference, std::fabs(direct[i] - restored[i]));
    // Tighter than one step of 16-bit audio, which is about 3e-5.
    EXPECT_LT(largestDifference, 1e-5f);
}

TEST_F(ChunkCli, RefusedStateStopsTheRender) {
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // host reads it.
    std::ofstream(plain("bad.state")) << "NIMBRAVERB_V2:+3:0.5";
    const CommandRun run = runHostTool("render " + path("out.wav") + " --rate 22050 --tail 0 --chunk-in " + path("bad.state"));
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.output.find("rejected"), std::string::npos) << run.output;
}
