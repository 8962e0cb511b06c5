// The loaded DLL's audio path allocates nothing, takes no lock and calls nothing of the system:
// every function NimbraVerb.dll imports is counted while its audio entry and its parameter
// callbacks run on a marked thread, with the programs, the automation, the inputs and the faults
// a host throws at it. Only a short list of plainly user-mode, wait-free imports may be called
// (tests/windows/wait_free_imports.h).
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "tests/support/engine_soak_cases.h"
#include "tests/support/plugin_fixture.h"
#include "tests/support/wait_until.h"
#include "tests/windows/faulty_host.h"
#include "tests/windows/import_counter.h"
#include "tests/windows/temporary_app_data.h"
#include "tests/windows/wait_free_imports.h"

namespace {

using testing_support::ImportCounter;
using testing_support::ImportedFunction;
using testing_support::StereoBuffers;

constexpr int32_t kPrograms = 112;
constexpr int32_t kParameters = 20;
constexpr int32_t kSmallBlock = 61;  // not a multiple of any vector width
constexpr int32_t kLargeBlock = soak_cases::kBlock;

// What a fault's way back to its trapped call may use on the faulting thread, before it is back:
// the unwind itself (the jump back, as siglongjmp is on Linux) and, for a language exception, the
// unwinder's walk over the frames, which raises the exception again after each cleanup it runs.
constexpr std::string_view kUnwinding[] = {"RtlUnwindEx", "RtlVirtualUnwind", "RtlLookupFunctionEntry",
                                           "RtlCaptureContext", "RaiseException"};

bool allFinite(const std::vector<float>& samples) {
    return std::all_of(samples.begin(), samples.end(), [](float s) { return std::isfinite(s); });
}

class DllAudioPath : public ::testing::Test {
protected:
    void SetUp() override {
        plugin = testing_support::loadPlugin();
        ASSERT_TRUE(plugin);
        plugin->start(soak_cases::kRate, kLargeBlock);
        counter = std::make_unique<ImportCounter>(static_cast<HMODULE>(plugin->library()));
        ASSERT_FALSE(counter->hasDelayLoadedImports()) << "calls through delay-loaded imports would not be counted";
    }
    void TearDown() override {
        counter.reset();
        plugin.reset();
    }

    // Runs `work` on a thread of its own, as a host runs its audio thread. A thread's first
    // guarded call sets up its fault trap (the one call of a thread that may reach the system,
    // on Linux too), so one dispatcher call that does nothing else comes first, unmarked; the
    // audio entries are counted from their first call on.
    void onMarkedAudioThread(AEffect* effect, const std::function<void()>& work) {
        std::thread audio([&] {
            effect->dispatcher(effect, effGetVstVersion, 0, 0, nullptr, 0.0f);
            counter->markThisThread();
            work();
            counter->unmark();
        });
        audio.join();
    }

    // The counted calls that are not wait-free, one line per function; empty when there are none.
    std::string violations() const { return testing_support::describeCalls(*counter, testing_support::isWaitFree); }

    testing_support::TemporaryAppData appData{"nimbraverb-audio-imports"};  // the fault records go here
    std::unique_ptr<host::LoadedPlugin> plugin;
    std::unique_ptr<ImportCounter> counter;
};

TEST_F(DllAudioPath, TheCounterSeesWhatTheDllCalls) {
    // The proof is only as good as its reach: saving the state allocates its text, and a program
    // change waits for the audio thread by the system's clock, all through the patched table.
    AEffect* effect = plugin->effect();
    counter->markThisThread();
    void* chunk = nullptr;
    EXPECT_GT(effect->dispatcher(effect, effGetChunk, 0, 0, &chunk, 0.0f), 0);
    effect->dispatcher(effect, effSetProgram, 0, 3, nullptr, 0.0f);
    counter->unmark();
    const std::string calls = violations();
    EXPECT_NE(calls.find("msvcrt.dll!malloc"), std::string::npos) << calls;
    EXPECT_NE(calls.find("KERNEL32.dll!GetTickCount64"), std::string::npos) << calls;
}

TEST_F(DllAudioPath, EveryProgramAtTwoBlockSizes) {
    AEffect* effect = plugin->effect();
    for (int32_t frames : {kSmallBlock, kLargeBlock}) {
        SCOPED_TRACE(::testing::Message() << frames << "-frame blocks");
        counter->reset();
        bool finite = true;
        onMarkedAudioThread(effect, [&] {
            StereoBuffers b(frames);
            std::mt19937 generator(3u);
            for (int32_t program = 0; program < kPrograms; ++program) {
                counter->unmark();  // a program change is the control thread's work
                effect->dispatcher(effect, effSetProgram, 0, program, nullptr, 0.0f);
                counter->markThisThread();
                for (int block = 0; block < 8; ++block) {
                    soak_cases::fillInput(soak_cases::Excitation::Noise, generator, 0, b.inLeft, b.inRight);
                    effect->processReplacing(effect, b.inputs, b.outputs, frames);
                    finite = finite && allFinite(b.outLeft) && allFinite(b.outRight);
                }
            }
        });
        EXPECT_EQ(violations(), "");
        EXPECT_TRUE(finite);
    }
}

TEST_F(DllAudioPath, AutomationOfEveryParameterFromTheAudioThread) {
    // In-range values, the ends, and what a faulty host might send.
    const float values[] = {0.0f, 0.3f, 0.5f, 1.0f, 0.9f, -1.0f, 2.0f, std::numeric_limits<float>::quiet_NaN(),
                            std::numeric_limits<float>::infinity()};
    constexpr int kValues = sizeof values / sizeof values[0];
    AEffect* effect = plugin->effect();
    float readBack = 0.0f;
    onMarkedAudioThread(effect, [&] {
        StereoBuffers b(kLargeBlock);
        std::mt19937 generator(5u);
        for (int block = 0; block < 180; ++block) {
            for (int32_t index = 0; index < kParameters; ++index) {
                effect->setParameter(effect, index, values[(block + index) % kValues]);
                readBack += effect->getParameter(effect, index);
            }
            soak_cases::fillInput(soak_cases::Excitation::Impulses, generator, int64_t{block} * kLargeBlock, b.inLeft,
                                  b.inRight);
            effect->processReplacing(effect, b.inputs, b.outputs, kLargeBlock);
        }
    });
    EXPECT_EQ(violations(), "");
    EXPECT_TRUE(std::isfinite(readBack));
}

TEST_F(DllAudioPath, ProgramsChunksAndRateChangesFromAnotherThreadMeanwhile) {
    AEffect* effect = plugin->effect();
    void* chunkData = nullptr;
    const auto chunkSize = effect->dispatcher(effect, effGetChunk, 0, 0, &chunkData, 0.0f);
    ASSERT_GT(chunkSize, 0);
    std::string chunk(static_cast<const char*>(chunkData), static_cast<std::size_t>(chunkSize));

    std::atomic<bool> stop{false};
    std::atomic<int64_t> blocks{0};
    std::thread control([&] {
        // Each change lands between blocks of a running audio thread. A program, chunk or rate
        // change holds the control lock while it waits for the block in flight, so an audio path
        // that took that lock would find it taken, and wait through the system.
        auto afterTwoMoreBlocks = [&] {
            const int64_t seen = blocks.load();
            return testing_support::waitUntil([&] { return blocks.load() >= seen + 2 || stop.load(); });
        };
        afterTwoMoreBlocks();
        for (int32_t program = 0; program < kPrograms; ++program) {
            effect->dispatcher(effect, effSetProgram, 0, program, nullptr, 0.0f);
            if (program % 16 == 15) effect->dispatcher(effect, effSetChunk, 0, chunkSize, chunk.data(), 0.0f);
            if (program == kPrograms / 2) {
                effect->dispatcher(effect, effMainsChanged, 0, 0, nullptr, 0.0f);
                effect->dispatcher(effect, effSetSampleRate, 0, 0, nullptr, 44100.0f);
                effect->dispatcher(effect, effMainsChanged, 0, 1, nullptr, 0.0f);
            }
            afterTwoMoreBlocks();
        }
        stop = true;
    });
    bool finite = true;
    onMarkedAudioThread(effect, [&] {
        StereoBuffers b(kLargeBlock);
        std::mt19937 generator(7u);
        // Bounded, should the control thread never finish.
        for (int64_t block = 0; !stop.load() && block < 1000000; ++block) {
            soak_cases::fillInput(soak_cases::Excitation::Noise, generator, 0, b.inLeft, b.inRight);
            effect->processReplacing(effect, b.inputs, b.outputs, kLargeBlock);
            effect->setParameter(effect, 9, static_cast<float>(block % 11) / 10.0f);  // the mix, automated meanwhile
            finite = finite && allFinite(b.outLeft) && allFinite(b.outRight);
            blocks.store(block + 1);
        }
    });
    control.join();
    EXPECT_EQ(violations(), "");
    EXPECT_TRUE(finite);
    EXPECT_GT(blocks.load(), 2 * kPrograms);
}

TEST_F(DllAudioPath, DenormalAndNonFiniteInputs) {
    const float tiny = std::numeric_limits<float>::denorm_min();
    const float smallest = std::numeric_limits<float>::min();
    const float inf = std::numeric_limits<float>::infinity();
    struct Excitation {
        const char* name;
        std::function<float(int)> sample;
    };
    const Excitation excitations[] = {
        {"denormals", [&](int i) { return (i % 2 ? -1.0f : 1.0f) * (smallest / static_cast<float>(2 + i % 5000)); }},
        {"smallest denormal", [&](int i) { return i % 3 ? tiny : -tiny; }},
        {"non-finite", [&](int i) { return i % 7 == 0 ? std::numeric_limits<float>::quiet_NaN() : (i % 7 == 3 ? -inf : 0.25f); }},
    };
    AEffect* effect = plugin->effect();
    effect->setParameter(effect, 1, 1.0f);  // the longest decay keeps the tail alive between the tiny inputs
    effect->setParameter(effect, 9, 1.0f);
    for (const Excitation& excitation : excitations) {
        SCOPED_TRACE(excitation.name);
        counter->reset();
        bool finite = true;
        onMarkedAudioThread(effect, [&] {
            StereoBuffers b(kLargeBlock);
            for (int block = 0; block < 120; ++block) {
                for (int i = 0; i < kLargeBlock; ++i) {
                    b.inLeft[static_cast<std::size_t>(i)] = excitation.sample(block * kLargeBlock + i);
                    b.inRight[static_cast<std::size_t>(i)] = excitation.sample(block * kLargeBlock + i + 1);
                }
                effect->processReplacing(effect, b.inputs, b.outputs, kLargeBlock);
                finite = finite && allFinite(b.outLeft) && allFinite(b.outRight);
            }
        });
        EXPECT_EQ(violations(), "");
        EXPECT_TRUE(finite);
    }
}

TEST_F(DllAudioPath, AFaultInABlockCallsTheSystemOnlyAfterTheJumpBack) {
    using faulty_host::HostFault;
    AEffect* effect = faulty_host::makeInstance(plugin->library());
    ASSERT_NE(effect, nullptr);
    effect->dispatcher(effect, effSetSampleRate, 0, 0, nullptr, soak_cases::kRate);
    effect->dispatcher(effect, effMainsChanged, 0, 1, nullptr, 0.0f);

    struct FaultCase {
        HostFault fault;
        const char* name;
    };
    const FaultCase cases[] = {
        {HostFault::accessViolation, "access violation"}, {HostFault::divideByZero, "division by zero"},
        {HostFault::cppException, "C++ exception"},       {HostFault::stackOverflow, "stack overflow"},
        {HostFault::stackOverflow, "second stack overflow"},
    };
    for (const FaultCase& c : cases) {
        SCOPED_TRACE(c.name);
        counter->reset();
        bool passedThrough = false;
        uintptr_t faultAt = 0;
        std::vector<testing_support::CountedCall> faultBlock;
        onMarkedAudioThread(effect, [&] {
            StereoBuffers b(kLargeBlock);
            testing_support::fillNoise(b.inLeft, 11, 0.5f);
            testing_support::fillNoise(b.inRight, 12, 0.5f);
            faulty_host::faultInGetTime = c.fault;
            effect->processReplacing(effect, b.inputs, b.outputs, kLargeBlock);
            faulty_host::faultInGetTime = HostFault::none;
            faultAt = faulty_host::faultingFrame.load();
            passedThrough = b.outLeft == b.inLeft && b.outRight == b.inRight;
            faultBlock = counter->log();
            counter->reset();
            for (int block = 0; block < 20; ++block) effect->processReplacing(effect, b.inputs, b.outputs, kLargeBlock);
        });
        ASSERT_TRUE(passedThrough) << "the fault did not happen";
        // A fault is handled on the faulting thread's stack below the faulting frame: the first
        // call made from below it starts the way back. The trap's first act after the jump back
        // is to put the outer trapped call back into its slot, from the trapped call's own frame
        // above the fault; the record and the pass-through follow.
        const auto below = [&](const testing_support::CountedCall& call) { return call.stackPointer < faultAt; };
        const auto handlingFrom = std::find_if(faultBlock.begin(), faultBlock.end(), below);
        const auto backAt = std::find_if(handlingFrom, faultBlock.end(), [&](const testing_support::CountedCall& call) {
            return !below(call) && call.function->name == "TlsSetValue";
        });
        ASSERT_NE(handlingFrom, faultBlock.end()) << "the fault's handling went past the table";
        ASSERT_NE(backAt, faultBlock.end()) << "no jump back seen";
        std::string beforeJumpBack;
        for (auto call = handlingFrom; call != backAt; ++call) {
            if (!testing_support::isWaitFree(*call->function) && !testing_support::isListed(kUnwinding, *call->function))
                beforeJumpBack += call->function->library + "!" + call->function->name + "\n";
        }
        EXPECT_EQ(beforeJumpBack, "");
        EXPECT_EQ(violations(), "") << "in the blocks after the fault";
    }
    effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f);
}

}  // namespace
