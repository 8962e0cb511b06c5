// Faults inside the host entries of the loaded plug-in are contained, logged and answered safely.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/support/plugin_fixture.h"

using testing_support::StereoBuffers;

namespace {

bool crashInHostCallback = false;

VstIntPtr faultyHost(AEffect*, int32_t opcode, int32_t, VstIntPtr, void*, float) {
    if (opcode == audioMasterGetTime && crashInHostCallback) {
        volatile int* nowhere = nullptr;
        *nowhere = 1;  // a host bug inside the block
    }
    return 0;
}

class ShieldedEntries : public ::testing::Test {
protected:
    void SetUp() override {
        appData = std::filesystem::temp_directory_path() / ("nimbraverb-shield-" + std::to_string(::getpid()));
        std::filesystem::remove_all(appData);
        setenv("XDG_CONFIG_HOME", appData.c_str(), 1);
        plugin = testing_support::loadPlugin();
        ASSERT_TRUE(plugin);
        using EntryProc = AEffect* (*)(audioMasterCallback);
        auto entry = reinterpret_cast<EntryProc>(dlsym(plugin->library(), "VSTPluginMain"));
        effect = entry(faultyHost);
        ASSERT_TRUE(effect);
        effect->dispatcher(effect, effSetSampleRate, 0, 0, nullptr, 48000.0f);
    }
    void TearDown() override {
        crashInHostCallback = false;
        if (effect) effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f);
        unsetenv("XDG_CONFIG_HOME");
        std::filesystem::remove_all(appData);
    }
    std::string log() const {
        std::ifstream in(appData / "NimbraAudio" / "CrashReports" / "host_shield_log.txt");
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    std::filesystem::path appData;
    std::unique_ptr<host::LoadedPlugin> plugin;
    AEffect* effect = nullptr;
};

}  // namespace

TEST_F(ShieldedEntries, FaultingBlockPassesInputThroughAndTheNextBlockRuns) {
    StereoBuffers b(256);
    testing_support::fillNoise(b.inLeft, 5, 0.5f);
    testing_support::fillNoise(b.inRight, 6, 0.5f);
    crashInHostCallback = true;
    effect->processReplacing(effect, b.inputs, b.outputs, 256);
    EXPECT_EQ(b.outLeft, b.inLeft);
    EXPECT_EQ(b.outRight, b.inRight);
    const std::string record = log();
    EXPECT_NE(record.find("  Component: VSTProcessReplacing\n"), std::string::npos) << record;
    EXPECT_NE(record.find("  Exception: 0xC0000005 (EXCEPTION_ACCESS_VIOLATION)\n"), std::string::npos) << record;

    // The block counter was released on the fault path: a rate change is not postponed.
    crashInHostCallback = false;
    effect->dispatcher(effect, effSetSampleRate, 0, 0, nullptr, 44100.0f);
    effect->dispatcher(effect, effMainsChanged, 0, 1, nullptr, 0.0f);
    effect->processReplacing(effect, b.inputs, b.outputs, 256);
    EXPECT_NE(b.outLeft, b.inLeft);
}

TEST_F(ShieldedEntries, DispatcherFaultAnswersZero) {
    // A host that passes a bad destination pointer: the write faults inside the dispatcher.
    void* badDestination = reinterpret_cast<void*>(16);
    EXPECT_EQ(effect->dispatcher(effect, effGetEffectName, 0, 0, badDestination, 0.0f), 0);
    EXPECT_NE(log().find("  Component: VSTDispatcher\n"), std::string::npos) << log();
    // And the dispatcher keeps working afterwards.
    char name[64] = {};
    EXPECT_EQ(effect->dispatcher(effect, effGetEffectName, 0, 0, name, 0.0f), 1);
    EXPECT_STREQ(name, "NimbraVerb");
}
