// The trap as part of a process: what happens to signals outside trapped calls, and what a trapped
// call costs once a thread is set up.
#include <gtest/gtest.h>
#include <linux/seccomp.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/fault_trap.h"
#include "tests/platform/fault_makers.h"
#include "tests/platform/trap_helpers.h"
#include "tests/support/allocation_counter.h"

namespace {

using platform::FaultInfo;
using trap_helpers::trap;

constexpr int kPreviousHandlerExit = 42;

void previousSigInfoHandler(int, siginfo_t*, void*) { _exit(kPreviousHandlerExit); }
void previousPlainHandler(int) { _exit(kPreviousHandlerExit + 1); }

void installPrevious(int signal, bool withSigInfo) {
    struct sigaction previous{};
    sigemptyset(&previous.sa_mask);
    if (withSigInfo) {
        previous.sa_sigaction = previousSigInfoHandler;
        previous.sa_flags = SA_SIGINFO;
    } else {
        previous.sa_handler = previousPlainHandler;
    }
    sigaction(signal, &previous, nullptr);
}

void noCoreFiles() {
    rlimit none{0, 0};
    setrlimit(RLIMIT_CORE, &none);
}

// Death tests re-run the test binary, so that each child installs the trap fresh, after the
// handler it is to pass signals on to.
class FaultTrapDeathTest : public testing::Test {
protected:
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_F(FaultTrapDeathTest, FaultOutsideATrappedCallGoesToThePreviousHandler) {
    EXPECT_EXIT(
        {
            installPrevious(SIGSEGV, true);
            platform::installFaultTrap();
            FaultInfo fault;
            trap([] {}, fault);  // this thread is set up, but no longer inside a trapped call
            fault_makers::writeThroughNull();
        },
        testing::ExitedWithCode(kPreviousHandlerExit), "");
}

TEST_F(FaultTrapDeathTest, PlainPreviousHandlerIsCalledToo) {
    EXPECT_EXIT(
        {
            installPrevious(SIGILL, false);
            platform::installFaultTrap();
            fault_makers::illegalInstruction();
        },
        testing::ExitedWithCode(kPreviousHandlerExit + 1), "");
}

TEST_F(FaultTrapDeathTest, FaultInsideATrappedCallDoesNotReachThePreviousHandler) {
    EXPECT_EXIT(
        {
            installPrevious(SIGSEGV, true);
            platform::installFaultTrap();
            FaultInfo fault;
            const bool returned = trap(fault_makers::writeThroughNull, fault);
            _exit(!returned && fault.code == platform::exception_code::kAccessViolation ? 7 : 8);
        },
        testing::ExitedWithCode(7), "");
}

TEST_F(FaultTrapDeathTest, SignalSentByAnotherProcessIsNotTakenForAFault) {
    EXPECT_EXIT(
        {
            installPrevious(SIGSEGV, true);
            platform::installFaultTrap();
            FaultInfo fault;
            // kill() marks the signal as sent (SI_USER), not raised by the code in the trapped call.
            trap([] { kill(getpid(), SIGSEGV); }, fault);
            _exit(9);
        },
        testing::ExitedWithCode(kPreviousHandlerExit), "");
}

TEST_F(FaultTrapDeathTest, WithoutAPreviousHandlerTheDefaultActionEndsTheProcess) {
#ifdef NIMBRA_SANITIZE
    GTEST_SKIP() << "the address sanitizer's own handler is the previous one";
#endif
    EXPECT_EXIT(
        {
            noCoreFiles();
            platform::installFaultTrap();
            fault_makers::writeThroughNull();
        },
        testing::KilledBySignal(SIGSEGV), "");
    // int3 does not repeat when the handler returns: the signal is raised again.
    EXPECT_EXIT(
        {
            noCoreFiles();
            platform::installFaultTrap();
            fault_makers::breakpoint();
        },
        testing::KilledBySignal(SIGTRAP), "");
}

void nothing(void*) {}

TEST(FaultTrapSteadyState, TrappedCallsAllocateNothing) {
    if (!testing_support::AllocationScope::available()) GTEST_SKIP() << "allocations are not counted in this build";
    FaultInfo fault;
    ASSERT_TRUE(platform::runTrapped(nothing, nullptr, fault));  // this thread's first call sets it up
    testing_support::AllocationScope scope;
    for (int i = 0; i < 10000; ++i) platform::runTrapped(nothing, nullptr, fault);
    EXPECT_EQ(scope.count(), 0u);
}

TEST(FaultTrapSteadyState, NewThreadTakesAPooledStackAndThenAllocatesNothing) {
#ifdef NIMBRA_SANITIZE
    GTEST_SKIP() << "the sanitizer runtime gives threads alternate stacks and owns malloc";
#endif
    platform::installFaultTrap();
    const platform::AltStackUsage before = platform::altStackUsage();
    platform::AltStackUsage during;
    size_t laterAllocations = 0;
    trap_helpers::onThreadWithStack(256 * 1024, [&] {
        FaultInfo fault;
        platform::runTrapped(nothing, nullptr, fault);  // reads the stack bounds: may allocate, once
        during = platform::altStackUsage();
        testing_support::AllocationScope scope;
        for (int i = 0; i < 1000; ++i) platform::runTrapped(nothing, nullptr, fault);
        laterAllocations = scope.count();
    });
    EXPECT_EQ(during.pooled, before.pooled + 1);
    EXPECT_EQ(during.extra, before.extra);
    EXPECT_EQ(laterAllocations, 0u);
    EXPECT_EQ(platform::altStackUsage().pooled, before.pooled);  // given back when the thread ended
}

// In strict seccomp mode any system call other than read, write, exit and sigreturn kills the
// process, so a child that survives a run of trapped calls made none.
TEST(FaultTrapSteadyState, TrappedCallsMakeNoSystemCall) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        FaultInfo fault;
        platform::runTrapped(nothing, nullptr, fault);
        if (prctl(PR_SET_SECCOMP, SECCOMP_MODE_STRICT) != 0) _exit(3);
        int returned = 0;
        for (int i = 0; i < 10000; ++i) returned += platform::runTrapped(nothing, nullptr, fault) ? 1 : 0;
        syscall(SYS_exit, returned == 10000 ? 0 : 4);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 3) GTEST_SKIP() << "strict seccomp is not available here";
    ASSERT_TRUE(WIFEXITED(status)) << "the child was killed by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
