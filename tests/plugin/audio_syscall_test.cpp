// Steady-state audio blocks make no system call: the test runs itself under strace and reads
// what the traced process did between two marker calls around a run of blocks.
#include <gtest/gtest.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/plugin_fixture.h"

namespace {

// The tracing test sets this variable in the command it runs. Body skips without it, so an
// ordinary run of the test binary does not measure anything.
constexpr const char* kProbeVariable = "NIMBRA_AUDIO_SYSCALL_PROBE";

// Marks the start and end of the measured stretch in the trace.
void marker() { syscall(SYS_getppid); }

bool haveStrace() { return std::system("strace -V > /dev/null 2>&1") == 0; }

}  // namespace

TEST(AudioSyscallProbe, Body) {
    if (!std::getenv(kProbeVariable)) GTEST_SKIP() << "runs only under the tracing test";
    auto plugin = testing_support::loadPlugin();
    ASSERT_TRUE(plugin);
    plugin->start(48000.0f, 512);
    testing_support::StereoBuffers b(512);
    testing_support::fillNoise(b.inLeft, 1, 0.5f);
    testing_support::fillNoise(b.inRight, 2, 0.5f);
    // Warm-up blocks stay before the first marker, so calls made while the plug-in settles are not
    // counted.
    for (int i = 0; i < 20; ++i) plugin->process(b.inputs, b.outputs, 512);
    marker();
    for (int i = 0; i < 500; ++i) {
        plugin->process(b.inputs, b.outputs, 512);
        // The indices repeat every 10 rounds and the values every 7, so 500 rounds go through all
        // 70 pairs of parameters 0 to 9 and values 0 to 6/7.
        plugin->setParameter(i % 10, static_cast<float>(i % 7) / 7.0f);  // automation on the audio thread
        (void)plugin->getParameter(i % 20);
    }
    marker();
}

TEST(AudioSyscalls, SteadyStateBlocksMakeNoSystemCall) {
#ifdef NIMBRA_SANITIZE
    GTEST_SKIP() << "the sanitizer runtime makes its own calls";
#endif
    if (!haveStrace()) GTEST_SKIP() << "strace is not installed";
    char self[4096] = {};
    // readlink writes no terminating zero; the zeroed buffer and the byte held back supply it.
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    ASSERT_GT(n, 0);
    const std::string trace = ::testing::TempDir() + "nimbraverb-audio-" + std::to_string(getpid()) + ".trace";
    // With -f the calls of every thread the probe starts are traced too. The filter selects Body
    // alone, so the child does not start this test again.
    const std::string command = std::string(kProbeVariable) + "=1 strace -f -qq -o '" + trace + "' '" + self +
                                "' --gtest_filter=AudioSyscallProbe.Body > /dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0);

    std::ifstream in(trace);
    std::string line;
    std::vector<std::string> between;
    int markers = 0;
    while (std::getline(in, line)) {
        if (line.find("getppid()") != std::string::npos) {
            ++markers;
            continue;
        }
        if (markers == 1) between.push_back(line);
    }
    std::remove(trace.c_str());
    // A skipped probe also exits with 0, so the exit status is not enough: only two markers prove
    // that the measured stretch ran.
    ASSERT_EQ(markers, 2) << "the probe did not run to its end";
    std::string calls;
    for (const std::string& l : between) calls += l + "\n";
    EXPECT_TRUE(between.empty()) << "system calls during steady-state audio:\n" << calls;
}
