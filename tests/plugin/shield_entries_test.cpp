// Faults inside the host entries of the loaded plug-in are contained, logged and answered safely.
#include <dlfcn.h>
#include <sys/mman.h>
#include <unistd.h>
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

// Not instrumented: the sanitizer would stop at the null store before the fault it makes.
__attribute__((no_sanitize("undefined"))) VstIntPtr faultyHost(AEffect*, int32_t opcode, int32_t, VstIntPtr, void*, float) {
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

TEST_F(ShieldedEntries, DispatcherFaultOnAnInaccessiblePageAnswersZero) {
    // A host whose destination buffer lies in a page it has made inaccessible: the plug-in's
    // own write faults inside the dispatcher, for the identity text and for the chunk address.
    const long pageSize = sysconf(_SC_PAGESIZE);
    void* page = mmap(nullptr, static_cast<size_t>(pageSize), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(page, MAP_FAILED);
    ASSERT_EQ(mprotect(page, static_cast<size_t>(pageSize), PROT_NONE), 0);
    EXPECT_EQ(effect->dispatcher(effect, effGetEffectName, 0, 0, page, 0.0f), 0);
    EXPECT_EQ(effect->dispatcher(effect, effGetChunk, 0, 0, page, 0.0f), 0);
    munmap(page, static_cast<size_t>(pageSize));

    const std::string text = log();
    size_t records = 0;
    for (size_t at = text.find("[NIMBRA HOST SHIELD ACTIVE]"); at != std::string::npos;
         at = text.find("[NIMBRA HOST SHIELD ACTIVE]", at + 1))
        ++records;
    EXPECT_EQ(records, 2u) << text;
    EXPECT_NE(text.find("  Component: VSTDispatcher\n  Exception: 0xC0000005 (EXCEPTION_ACCESS_VIOLATION)\n"),
              std::string::npos)
        << text;

    // The dispatcher keeps working afterwards, and the instance is intact.
    char name[64] = {};
    EXPECT_EQ(effect->dispatcher(effect, effGetEffectName, 0, 0, name, 0.0f), 1);
    EXPECT_STREQ(name, "NimbraVerb");
    void* chunk = nullptr;
    EXPECT_GT(effect->dispatcher(effect, effGetChunk, 0, 0, &chunk, 0.0f), 0);
    EXPECT_NE(chunk, nullptr);
}
