// Faults inside the loaded DLL's host entries are contained, logged as text with CR LF line ends
// under APPDATA, and answered safely; the instance keeps working afterwards.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "host/module_library.h"
#include "platform/fault_trap.h"
#include "tests/support/plugin_fixture.h"
#include "tests/support/whole_file.h"
#include "tests/windows/faulty_host.h"

using testing_support::StereoBuffers;

namespace {

using faulty_host::HostFault;
using faulty_host::faultInGetTime;

// Loads the plug-in DLL as a host would, creates an instance with a host callback that can be told
// to fault, and drives its entry points. A test picks the fault through the shared faultInGetTime,
// calls an entry, then compares the answer and the text of the log. SetUp redirects APPDATA before
// the DLL is loaded, and TearDown switches the fault off before it closes the instance.
class ShieldedDllEntries : public ::testing::Test {
protected:
    void SetUp() override {
        appData = std::filesystem::temp_directory_path() /
                  ("nimbraverb-shield-" + std::to_string(GetCurrentProcessId()));
        // A folder left by an earlier process with the same number would bring old log text into
        // the checks.
        std::filesystem::remove_all(appData);
        SetEnvironmentVariableA("APPDATA", appData.string().c_str());
        plugin = testing_support::loadPlugin();
        ASSERT_TRUE(plugin);
        using EntryProc = AEffect* (*)(audioMasterCallback);
        auto entry = reinterpret_cast<EntryProc>(host::moduleSymbol(plugin->library(), "VSTPluginMain"));
        ASSERT_NE(entry, nullptr);
        // The entry is called directly so that this instance gets the faulting callback.
        effect = entry(faulty_host::hostCallback);
        ASSERT_TRUE(effect);
        effect->dispatcher(effect, effSetSampleRate, 0, 0, nullptr, 48000.0f);
    }
    void TearDown() override {
        // Reset first, so that a call back into the host during the close cannot fault. GoogleTest
        // runs TearDown even after a fatal failure in SetUp, hence the null check below.
        faultInGetTime = HostFault::none;
        if (effect) effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f);
        SetEnvironmentVariableA("APPDATA", nullptr);
        std::filesystem::remove_all(appData);
    }
    std::string log() const {
        return testing_support::readWhole(appData / "NimbraAudio" / "CrashReports" / "host_shield_log.txt");
    }

    std::filesystem::path appData;
    // Keeps the DLL loaded. The effect's code lies in it, so the effect must be closed before this
    // member is destroyed, as TearDown does.
    std::unique_ptr<host::LoadedPlugin> plugin;
    AEffect* effect = nullptr;
};

struct KindCase {
    HostFault fault;
    const char* exceptionLine;
};

TEST_F(ShieldedDllEntries, EveryFaultKindInABlockPassesInputThroughAndIsLogged) {
    // The stack overflow stands twice in a row because the second one is trapped only if the first
    // left the stack's guard page usable again.
    const KindCase cases[] = {
        {HostFault::accessViolation, "  Exception: 0xC0000005 (EXCEPTION_ACCESS_VIOLATION)\r\n"},
        {HostFault::divideByZero, "  Exception: 0xC0000094 (INT_DIVIDE_BY_ZERO)\r\n"},
        {HostFault::cppException, "  Exception: 0xE06D7363 (CPP_EXCEPTION)\r\n"},
        {HostFault::stackOverflow, "  Exception: 0xC00000FD (STACK_OVERFLOW)\r\n"},
        {HostFault::stackOverflow, "  Exception: 0xC00000FD (STACK_OVERFLOW)\r\n"},
    };
    // The channels get different noise, so neither silence nor swapped channels could pass for the
    // untouched input.
    StereoBuffers b(256);
    testing_support::fillNoise(b.inLeft, 5, 0.5f);
    testing_support::fillNoise(b.inRight, 6, 0.5f);
    std::size_t seen = 0;
    for (const KindCase& c : cases) {
        faultInGetTime = c.fault;
        effect->processReplacing(effect, b.inputs, b.outputs, 256);
        EXPECT_EQ(b.outLeft, b.inLeft) << c.exceptionLine;
        EXPECT_EQ(b.outRight, b.inRight) << c.exceptionLine;
        // The log grows with each case, so only the text past what was already read is examined.
        // If the first record has 300 characters, the second case starts at 300.
        const std::string record = log().substr(seen);
        seen += record.size();
        EXPECT_NE(record.find("  Component: VSTProcessReplacing\r\n"), std::string::npos) << record;
        EXPECT_NE(record.find(c.exceptionLine), std::string::npos) << record;
    }
    // Every line feed of the text file is part of a CR LF.
    const std::string text = log();
    for (std::size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 1))
        ASSERT_TRUE(at > 0 && text[at - 1] == '\r') << "bare line feed at " << at;

    // With the fault off and processing switched on, the output must differ from the input. That
    // shows the instance works again and is not stuck in passing its input through.
    faultInGetTime = HostFault::none;
    effect->dispatcher(effect, effMainsChanged, 0, 1, nullptr, 0.0f);
    effect->processReplacing(effect, b.inputs, b.outputs, 256);
    EXPECT_NE(b.outLeft, b.inLeft);
}

TEST_F(ShieldedDllEntries, DispatcherFaultOnAnInaccessiblePageAnswersZero) {
    // The page exists but permits no access, so the pointer is not null and still faults at the
    // first touch.
    void* page = VirtualAlloc(nullptr, 4096, MEM_COMMIT | MEM_RESERVE, PAGE_NOACCESS);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(effect->dispatcher(effect, effGetEffectName, 0, 0, page, 0.0f), 0);
    EXPECT_EQ(effect->dispatcher(effect, effGetChunk, 0, 0, page, 0.0f), 0);
    // With MEM_RELEASE the size must be 0; the whole reservation is freed.
    VirtualFree(page, 0, MEM_RELEASE);
    // Both lines are searched for as one string, so the exception must directly follow its
    // component.
    EXPECT_NE(log().find("  Component: VSTDispatcher\r\n  Exception: 0xC0000005 (EXCEPTION_ACCESS_VIOLATION)\r\n"),
              std::string::npos)
        << log();

    char name[64] = {};
    // The same request with a usable buffer answers 1, so the zero above came from the fault and
    // the instance has survived it.
    EXPECT_EQ(effect->dispatcher(effect, effGetEffectName, 0, 0, name, 0.0f), 1);
    EXPECT_STREQ(name, "NimbraVerb");
}

TEST_F(ShieldedDllEntries, AnEditorForAHandleThatIsNoWindowFailsCleanlyAndTheSizeIsReported) {
    // The plug-in sets this pointer to a rectangle of its own, which the test only reads.
    ERect* rect = nullptr;
    EXPECT_EQ(effect->dispatcher(effect, effEditGetRect, 0, 0, &rect, 0.0f), 1);
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(rect->right - rect->left, 1180);
    EXPECT_EQ(rect->bottom - rect->top, 740);
    // The value is not null but names no window, so the open must answer 0. The close that follows
    // a failed open must do no harm either.
    EXPECT_EQ(effect->dispatcher(effect, effEditOpen, 0, 0, reinterpret_cast<void*>(uintptr_t{0x7FFF1234}), 0.0f), 0);
    effect->dispatcher(effect, effEditClose, 0, 0, nullptr, 0.0f);
    EXPECT_EQ(log(), "");  // a clean failure, not a fault
}

}  // namespace

namespace {

[[gnu::noinline]] void divideByZero(void*) {
    volatile int numerator = 7;
    volatile int denominator = 0;
    volatile int result = numerator / denominator;
    (void)result;
}

// The DLL's trap registers a process-wide handler, so a host's FreeLibrary must not leave it
// pointing into unmapped code.
TEST(UnloadedDll, FaultsAfterTheHostFreedTheLibraryAreStillHandled) {
    {
        // The inner scope unloads the DLL again before the fault below. One block is processed
        // first, so its guarded entry has been used.
        auto plugin = testing_support::loadPlugin();
        ASSERT_TRUE(plugin);
        plugin->start(48000.0f, 256);
        StereoBuffers b(256);
        plugin->effect()->processReplacing(plugin->effect(), b.inputs, b.outputs, 256);
    }
    platform::FaultInfo info;
    // This call uses the test program's own trap, and the fault has to reach it although the DLL
    // is gone.
    EXPECT_FALSE(platform::runTrapped(divideByZero, nullptr, info));
    EXPECT_EQ(info.code, platform::exception_code::kIntDivideByZero);
}

}  // namespace
