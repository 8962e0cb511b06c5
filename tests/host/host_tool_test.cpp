// The command-line host as a user runs it.
#include <gtest/gtest.h>
#include <sndfile.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/run_command.h"

namespace {

using testing_support::CommandRun;
using testing_support::runHostTool;

class HostTool : public ::testing::Test {
protected:
    void SetUp() override {
        // Process id and test name together give each test its own folder, even when tests run in
        // parallel.
        dir = std::filesystem::temp_directory_path() / ("nimbraverb-host-" + std::to_string(::getpid()) + "-" +
                                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    // Unquoted, so the tests put the quotes around it themselves when they build a command line.
    std::string path(const char* name) const { return (dir / name).string(); }
    std::filesystem::path dir;
};

}  // namespace

TEST_F(HostTool, RendersTheDemoSignalToAPlayableWav) {
    const CommandRun run = runHostTool("render '" + path("wet.wav") + "' --program 3 --tail 1 --rate 44100");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    // libsndfile wants the format field to be zero when it opens a file for reading, which the
    // empty braces ensure.
    SF_INFO info{};
    SNDFILE* file = sf_open(path("wet.wav").c_str(), SFM_READ, &info);
    ASSERT_TRUE(file);
    EXPECT_EQ(info.channels, 2);
    EXPECT_EQ(info.samplerate, 44100);
    // That is 176400 frames, so the file must last longer than four seconds, the tail included.
    EXPECT_GT(info.frames, 44100 * 4);
    std::vector<float> audio(static_cast<size_t>(info.frames) * 2);
    sf_readf_float(file, audio.data(), info.frames);
    sf_close(file);
    float peak = 0.0f;
    for (float v : audio) peak = std::max(peak, std::fabs(v));
    // The lower bound catches a silent render, the upper one a sample beyond full scale.
    EXPECT_GT(peak, 0.05f);
    EXPECT_LE(peak, 1.0f);
}

TEST_F(HostTool, RendersAnInputFileAtItsOwnRate) {
    // The first render only makes an input file at 22050 Hz. The second names no rate, so the
    // 22050 expected at the end has to come from that file.
    ASSERT_EQ(runHostTool("render '" + path("dry.wav") + "' --tail 0 --rate 22050 --param 9=0").exitCode, 0);
    const CommandRun run = runHostTool("render '" + path("dry.wav") + "' '" + path("wet.wav") + "' --tail 0.5");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    SF_INFO info{};
    SNDFILE* file = sf_open(path("wet.wav").c_str(), SFM_READ, &info);
    ASSERT_TRUE(file);
    sf_close(file);
    EXPECT_EQ(info.samplerate, 22050);
}

// Each case needs both a failing exit code and its own message, so a command that fails for some
// other reason does not pass.
TEST_F(HostTool, BadInputsFailWithAClearMessage) {
    struct Case {
        std::string arguments;
        std::string message;
    } cases[] = {
        {"render '" + path("missing.wav") + "' '" + path("out.wav") + "'", "cannot read"},
        {"render '" + path("out.wav") + "' --plugin '" + path("nothing.so") + "'", "cannot load plug-in"},
        {"render '" + path("out.wav") + "' --param 3=1.5", "bad value for --param"},
        {"render '" + path("out.wav") + "' --program 500", "does not exist"},
        {"frobnicate", "unknown command"},
    };
    std::FILE* text = std::fopen(path("not-audio.wav").c_str(), "w");
    std::fputs("this is not a wav file", text);
    // Closing flushes the text, so the host finds a file that exists but holds no audio; it must
    // report this with the same words as a missing file.
    std::fclose(text);
    const CommandRun notAudio = runHostTool("render '" + path("not-audio.wav") + "' '" + path("out.wav") + "'");
    EXPECT_NE(notAudio.exitCode, 0);
    EXPECT_NE(notAudio.output.find("cannot read"), std::string::npos) << notAudio.output;
    for (const Case& c : cases) {
        const CommandRun run = runHostTool(c.arguments);
        EXPECT_NE(run.exitCode, 0) << c.arguments;
        EXPECT_NE(run.output.find(c.message), std::string::npos) << c.arguments << "\n" << run.output;
    }
}

// Checks both sides of the limit: with 20 parameters, index 99 is refused with exit code 2 and
// index 19, the last one, is accepted.
TEST_F(HostTool, AParameterIndexThePlugInDoesNotHaveIsABadValue) {
    const CommandRun run = runHostTool("render '" + path("out.wav") + "' --param 99=0.5 --tail 0");
    EXPECT_EQ(run.exitCode, 2) << run.output;
    EXPECT_NE(run.output.find("parameter 99 does not exist: 0..19"), std::string::npos) << run.output;
    // Has to come before the next command, which renders to the same path.
    EXPECT_FALSE(std::filesystem::exists(path("out.wav"))) << "nothing rendered";
    EXPECT_EQ(runHostTool("render '" + path("out.wav") + "' --param 19=0.5 --tail 0").exitCode, 0);
}

TEST_F(HostTool, InfoPrintsIdentityParametersAndPrograms) {
    const CommandRun run = runHostTool("info");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("'NVER'"), std::string::npos) << run.output;
    // The parameter count here and the range 0..19 in the test above describe the same table, so
    // adding a parameter means changing both.
    EXPECT_NE(run.output.find("20 parameters, 112 programs"), std::string::npos) << run.output;
}
