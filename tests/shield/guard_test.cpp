/*
 * Exercises shield::guarded, which runs a body and, if the body faults, logs a record and returns
 * the fallback's value instead. The tests raise real faults, then read the log file back from a
 * private folder supplied by the base fixture. They cover the record's contents, the order of
 * logging and fallback, folders that cannot be used, and faults that are nested or happen on
 * several threads. Logging depends on a shared busy flag: a fault that finds it taken is still
 * handled, but leaves no record.
 */
#include "shield/guard.h"

#include <dirent.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "platform/thread.h"
#include "tests/platform/fault_makers.h"
#include "tests/platform/trap_helpers.h"
#include "tests/shield/log_fixture.h"

namespace {

namespace code = platform::exception_code;

constexpr int kRecordLines = 8;  // seven items, the last ending with the empty line

// Adds helpers for reading log records to the fixture that provides root_ and the log access
// functions. Records are addressed by their first line, so record r starts at line r *
// kRecordLines.
class Guard : public log_fixture::PrivateAppData {
protected:
    // Checks one record of the log, starting at `first`.
    void expectRecord(const std::vector<std::string>& lines, std::size_t first, const std::string& component,
                      const std::string& exception) {
        // Guards the indexing below. A failed ASSERT leaves only this helper, and the calling test
        // carries on.
        ASSERT_GE(lines.size(), first + kRecordLines);
        EXPECT_TRUE(log_fixture::hasShape(lines[first], "[####-##-## ##:##:##] [NIMBRA HOST SHIELD ACTIVE]"))
            << lines[first];
        EXPECT_EQ(lines[first + 1], "  Plugin:    NimbraVerb");
        EXPECT_EQ(lines[first + 2], "  Component: " + component);
        EXPECT_EQ(lines[first + 3], "  Exception: " + exception);
        EXPECT_TRUE(log_fixture::hasShape(lines[first + 4], "  Address:   0x%%%%%%%%%%%%%%%%")) << lines[first + 4];
        // The two start values differ on purpose: if sscanf fills in neither, the equality check
        // below fails too instead of passing by accident.
        unsigned long decimal = 0;
        unsigned long hexadecimal = 1;
        EXPECT_EQ(std::sscanf(lines[first + 5].c_str(), "  Thread ID: %lu (0x%lX)", &decimal, &hexadecimal), 2)
            << lines[first + 5];
        EXPECT_EQ(decimal, hexadecimal);
        EXPECT_EQ(lines[first + 6], "  Action:    DAW SHIELDED. Auto-bypassed cleanly without host crash.");
        EXPECT_EQ(lines[first + 7], "");
    }

    // The 15 skips "  Address:   0x", which is two blanks, eight characters of label, three blanks
    // and the "0x". The rest is read as hexadecimal.
    static uintptr_t recordedAddress(const std::string& line) { return std::stoull(line.substr(15), nullptr, 16); }

    // Every directory lists "." and "..", so these two do not count as contents.
    bool rootIsEmpty() const {
        DIR* folder = opendir(root_.c_str());
        int entries = 0;
        while (dirent* entry = readdir(folder))
            if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0) ++entries;
        closedir(folder);
        return entries == 0;
    }
};

TEST_F(Guard, ComponentNamesAreTheLoggedOnes) {
    EXPECT_STREQ(shield::kDispatcher, "VSTDispatcher");
    EXPECT_STREQ(shield::kGetParameter, "VSTGetParameter");
    EXPECT_STREQ(shield::kSetParameter, "VSTSetParameter");
    EXPECT_STREQ(shield::kProcessReplacing, "VSTProcessReplacing");
    EXPECT_STREQ(shield::kEditorWndProc, "EditorWndProc");
}

// The fallback would return 0, so 42 can only come from the body. No log file may even be created
// when nothing faults.
TEST_F(Guard, NormalCallReturnsTheBodysValueAndWritesNothing) {
    EXPECT_EQ(shield::guarded(shield::kDispatcher, [] { return 42; }, [] { return 0; }), 42);
    EXPECT_FALSE(logExists());
}

TEST_F(Guard, DivisionByZeroInGetParameterReturnsZeroAndLogsOneRecord) {
    const float value = shield::guarded(
        shield::kGetParameter, [] { return static_cast<float>(fault_makers::divideByZero()); }, [] { return 0.0f; });
    EXPECT_EQ(value, 0.0f);
    const std::vector<std::string> lines = logLines();
    ASSERT_EQ(lines.size(), std::size_t(kRecordLines));
    expectRecord(lines, 0, "VSTGetParameter", "0xC0000094 (INT_DIVIDE_BY_ZERO)");
    // The record must carry the id of the thread that faulted, which here is the test's own
    // thread.
    const unsigned long tid = platform::currentThreadId();
    char threadLine[64];
    std::snprintf(threadLine, sizeof threadLine, "  Thread ID: %lu (0x%lX)", tid, tid);
    EXPECT_EQ(lines[5], threadLine);
    // The address lies in the function that divided.
    const auto divide = reinterpret_cast<uintptr_t>(&fault_makers::divideByZero);
    const uintptr_t address = recordedAddress(lines[4]);
    EXPECT_GE(address, divide);
    // 256 bytes is an assumed upper bound for the size of divideByZero. If that function grows,
    // this limit may have to grow with it.
    EXPECT_LT(address, divide + 256);
    // One newline ends the "Action" line and the other forms the empty line that closes the
    // record.
    EXPECT_EQ(logText().substr(logText().size() - 2), "\n\n");
}

// A thrown C++ exception takes the same route as a hardware fault. The body's return 1 is never
// reached, and it differs from the fallback's 0 so that the two outcomes can be told apart.
TEST_F(Guard, LanguageExceptionInTheDispatcherReturnsZero) {
    const intptr_t result = shield::guarded(
        shield::kDispatcher,
        []() -> intptr_t {
            fault_makers::throwException();
            return 1;
        },
        [] { return intptr_t{0}; });
    EXPECT_EQ(result, 0);
    expectRecord(logLines(), 0, "VSTDispatcher", "0xE06D7363 (CPP_EXCEPTION)");
}

// All rows write to the same log, so the records must appear in the order of the table: six faults
// give 48 lines. The last row sends SIGFPE by software with no arithmetic fault behind it, and so
// gets the unknown text and no FLT or INT name.
TEST_F(Guard, EachFaultKindIsLoggedWithItsText) {
    struct Row {
        void (*raise)();
        const char* text;
    };
    const Row rows[] = {
        {fault_makers::writeThroughNull, "0xC0000005 (EXCEPTION_ACCESS_VIOLATION)"},
        {fault_makers::illegalInstruction, "0xC000001D (ILLEGAL_INSTRUCTION)"},
        {fault_makers::breakpoint, "0x80000003 (BREAKPOINT)"},
        {fault_makers::singleStep, "0x80000004 (SINGLE_STEP)"},
        {[] { fault_makers::floatException(FE_DIVBYZERO); }, "0xC000008E (FLT_DIVIDE_BY_ZERO)"},
        {[] { raise(SIGFPE); }, "UNKNOWN_EXCEPTION"},
    };
    for (const Row& row : rows) shield::guarded(shield::kSetParameter, row.raise, [] {});
    const std::vector<std::string> lines = logLines();
    ASSERT_EQ(lines.size(), std::size(rows) * kRecordLines);
    for (std::size_t i = 0; i < std::size(rows); ++i) expectRecord(lines, i * kRecordLines, "VSTSetParameter", rows[i].text);
}

TEST_F(Guard, TwoRecordsAreSeparatedByExactlyOneEmptyLine) {
    shield::guarded(shield::kProcessReplacing, fault_makers::writeThroughNull, [] {});
    shield::guarded(shield::kEditorWndProc, fault_makers::illegalInstruction, [] {});
    const std::vector<std::string> lines = logLines();
    ASSERT_EQ(lines.size(), std::size_t(2 * kRecordLines));
    expectRecord(lines, 0, "VSTProcessReplacing", "0xC0000005 (EXCEPTION_ACCESS_VIOLATION)");
    expectRecord(lines, kRecordLines, "EditorWndProc", "0xC000001D (ILLEGAL_INSTRUCTION)");
    // Three newlines in a row would mean two empty lines between records.
    EXPECT_EQ(logText().find("\n\n\n"), std::string::npos);
}

// The first record must remain byte for byte at the start of the file after the second fault.
TEST_F(Guard, ExistingLogIsAppendedTo) {
    shield::guarded(shield::kDispatcher, fault_makers::writeThroughNull, [] {});
    const std::string first = logText();
    shield::guarded(shield::kDispatcher, fault_makers::writeThroughNull, [] {});
    const std::string both = logText();
    ASSERT_GT(both.size(), first.size());
    EXPECT_EQ(both.substr(0, first.size()), first);
}

TEST_F(Guard, MissingComponentIsLoggedAsUnknown) {
    shield::guarded(nullptr, fault_makers::writeThroughNull, [] {});
    expectRecord(logLines(), 0, "Unknown", "0xC0000005 (EXCEPTION_ACCESS_VIOLATION)");
}

// The fallback may take the Fault as a parameter or, as in the other tests, take nothing. By the
// time it runs, the complete record can already be read from the file.
TEST_F(Guard, FallbackRunsAfterTheRecordIsWrittenAndSeesTheFault) {
    bool recordWasThere = false;
    uint32_t seenCode = 0;
    shield::guarded(shield::kDispatcher, fault_makers::illegalInstruction, [&](const shield::Fault& fault) {
        recordWasThere = logLines().size() == std::size_t(kRecordLines);
        seenCode = fault.code;
    });
    EXPECT_TRUE(recordWasThere);
    EXPECT_EQ(seenCode, code::kIllegalInstruction);
}

// A fault does not switch the guard off. The body raises runs to 1 and faults, giving -1; the
// second call raises it to 2 and returns that.
TEST_F(Guard, NextCallRunsTheBodyAgain) {
    int runs = 0;
    const auto body = [&] {
        ++runs;
        if (runs == 1) fault_makers::writeThroughNull();
        return runs;
    };
    EXPECT_EQ(shield::guarded(shield::kProcessReplacing, body, [] { return -1; }), -1);
    EXPECT_EQ(shield::guarded(shield::kProcessReplacing, body, [] { return -1; }), 2);
}

// With both variables gone there is no base folder, so the log path is empty. The fault must still
// reach the fallback, and nothing may appear under root_.
TEST_F(Guard, WithoutAnAppDataFolderTheFaultIsHandledAndNothingIsWritten) {
    unsetenv("XDG_CONFIG_HOME");
    unsetenv("HOME");
    EXPECT_EQ(shield::guarded(shield::kGetParameter, [] { return float(fault_makers::divideByZero()); }, [] { return 0.5f; }),
              0.5f);
    EXPECT_EQ(shield::faultLogPath(), "");
    EXPECT_TRUE(rootIsEmpty());
}

// A regular file stands where the configuration folder should be, so no subfolder can be created
// in it. The failed logging must not change the result: 3 comes from the fallback. The comma
// expression only gives the body an int return type.
TEST_F(Guard, FolderThatCannotBeMadeIsPassedOverQuietly) {
    const std::string file = root_ + "/not-a-folder";
    std::fclose(std::fopen(file.c_str(), "w"));
    setenv("XDG_CONFIG_HOME", file.c_str(), 1);
    EXPECT_EQ(shield::guarded(shield::kDispatcher, [] { return (fault_makers::writeThroughNull(), 1); }, [] { return 3; }), 3);
}

// Neither the configuration folder nor the two below it are created by the test, so the logger
// must make the whole chain.
TEST_F(Guard, MissingConfigurationFolderIsCreated) {
    setenv("XDG_CONFIG_HOME", (root_ + "/config").c_str(), 1);
    shield::guarded(shield::kDispatcher, fault_makers::writeThroughNull, [] {});
    EXPECT_EQ(shield::faultLogPath(), root_ + "/config/NimbraAudio/CrashReports/host_shield_log.txt");
    std::ifstream log(shield::faultLogPath());
    EXPECT_TRUE(log.good());
}

TEST_F(Guard, FaultLogPathIsUnderTheAppDataFolder) { EXPECT_EQ(shield::faultLogPath(), logPath()); }

// Holds the busy flag by hand to imitate a record in progress. A second attempt fails at once
// instead of waiting, even on the same thread. The flag must be released before the last call, or
// that fault would go unrecorded too.
TEST_F(Guard, WhileAnotherRecordIsBeingWrittenAFaultIsHandledWithoutOne) {
    ASSERT_TRUE(shield::detail::tryTakeLoggingBusy());
    EXPECT_FALSE(shield::detail::tryTakeLoggingBusy());
    EXPECT_EQ(shield::guarded(shield::kDispatcher, [] { return (fault_makers::writeThroughNull(), 1); }, [] { return 4; }), 4);
    EXPECT_FALSE(logExists());
    shield::detail::releaseLoggingBusy();
    shield::guarded(shield::kDispatcher, fault_makers::writeThroughNull, [] {});
    EXPECT_EQ(logLines().size(), std::size_t(kRecordLines));
}

// Each of the 400 faults must reach its fallback, but the log may hold fewer records, because
// faults that arrive during a write are skipped. Whatever is there must be complete: a line count
// that is not a multiple of eight would mean records are torn or mixed.
TEST_F(Guard, FaultsOnManyThreadsAtOnceAreAllHandledAndTheLogHoldsWholeRecords) {
    constexpr int kThreads = 8;
    constexpr int kFaultsEach = 50;
    std::atomic<int> fallbacks{0};
    // Holds the threads back until all have been started, so that their faults are more likely to
    // overlap.
    std::atomic<bool> go{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&] {
            while (!go.load()) std::this_thread::yield();
            for (int i = 0; i < kFaultsEach; ++i)
                shield::guarded(shield::kProcessReplacing, fault_makers::writeThroughNull, [&] { fallbacks.fetch_add(1); });
        });
    }
    go.store(true);
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(fallbacks.load(), kThreads * kFaultsEach);
    const std::vector<std::string> lines = logLines();
    ASSERT_EQ(lines.size() % kRecordLines, 0u);
    const std::size_t records = lines.size() / kRecordLines;
    EXPECT_GE(records, 1u);
    EXPECT_LE(records, std::size_t(kThreads * kFaultsEach));
    for (std::size_t r = 0; r < records; ++r)
        expectRecord(lines, r * kRecordLines, "VSTProcessReplacing", "0xC0000005 (EXCEPTION_ACCESS_VIOLATION)");
}

// The inner guard handles the fault and yields 2, so the outer body continues and returns 2 + 3 =
// 5. The outer guard sees no fault: its fallback does not run and it adds no second record.
TEST_F(Guard, NestedGuardsLogTheInnermostAndTheOuterCarriesOn) {
    const int result = shield::guarded(
        shield::kDispatcher,
        [] {
            const int inner = shield::guarded(
                shield::kEditorWndProc, [] { return (fault_makers::illegalInstruction(), 1); }, [] { return 2; });
            return inner + 3;
        },
        [] { return 0; });
    EXPECT_EQ(result, 5);
    const std::vector<std::string> lines = logLines();
    ASSERT_EQ(lines.size(), std::size_t(kRecordLines));
    expectRecord(lines, 0, "EditorWndProc", "0xC000001D (ILLEGAL_INSTRUCTION)");
}

// Runs on a thread with a stack of only 256 KiB, so the overflow comes quickly and spares the main
// thread. The second round shows that recovery leaves the thread able to catch another overflow,
// not just the first.
TEST_F(Guard, StackOverflowIsCaughtAndLoggedTwiceOnTheSameThread) {
    int fallbacks = 0;
    trap_helpers::onThreadWithStack(256 * 1024, [&] {
        for (const char* component : {shield::kGetParameter, shield::kDispatcher})
            shield::guarded(component, fault_makers::overflowStack, [&] { ++fallbacks; });
    });
    EXPECT_EQ(fallbacks, 2);
    const std::vector<std::string> lines = logLines();
    ASSERT_EQ(lines.size(), std::size_t(2 * kRecordLines));
    expectRecord(lines, 0, "VSTGetParameter", "0xC00000FD (STACK_OVERFLOW)");
    expectRecord(lines, kRecordLines, "VSTDispatcher", "0xC00000FD (STACK_OVERFLOW)");
}

}  // namespace
