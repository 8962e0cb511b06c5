/*
 * Checks that a trapped call returns true when its body finishes, and otherwise returns false with
 * the fault described in a FaultInfo. Bodies come mostly from fault_makers and raise real
 * processor faults, so a fault that is not caught ends the whole test process instead of failing
 * one test. The tests move from single faults and their reported addresses to restored thread
 * state, nesting, stack overflow and many threads at once. The last one calls the signal mapping
 * directly with a table, which needs no fault.
 */
#include "platform/fault_trap.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>
#include <xmmintrin.h>

#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

#include "platform/thread.h"
#include "tests/platform/fault_makers.h"
#include "tests/platform/trap_helpers.h"

namespace {

namespace code = platform::exception_code;
using platform::FaultInfo;
using trap_helpers::onThreadWithStack;
using trap_helpers::trap;

// `raise` is a plain function pointer, so the table holds lambdas without captures, which also
// drop the return values of fault makers that have one. A signal of 0 stands for a fault that
// arrived as a C++ exception.
struct FaultCase {
    const char* name;
    void (*raise)();
    uint32_t code;
    int signal;
};

// raise() supplies no hardware reason code. A SIGSEGV still counts as an access violation, but
// SIGFPE needs the reason to tell its kinds apart and so comes out as kUnknown.
const FaultCase kFaultCases[] = {
    {"null write", [] { fault_makers::writeThroughNull(); }, code::kAccessViolation, SIGSEGV},
    {"integer division by zero", [] { fault_makers::divideByZero(); }, code::kIntDivideByZero, SIGFPE},
    {"ud2", [] { fault_makers::illegalInstruction(); }, code::kIllegalInstruction, SIGILL},
    {"int3", [] { fault_makers::breakpoint(); }, code::kBreakpoint, SIGTRAP},
    {"trap flag", [] { fault_makers::singleStep(); }, code::kSingleStep, SIGTRAP},
    {"float division by zero", [] { fault_makers::floatException(FE_DIVBYZERO); }, code::kFltDivideByZero, SIGFPE},
    {"float invalid", [] { fault_makers::floatException(FE_INVALID); }, code::kFltInvalidOperation, SIGFPE},
    {"float overflow", [] { fault_makers::floatException(FE_OVERFLOW); }, code::kFltOverflow, SIGFPE},
    {"float underflow", [] { fault_makers::floatException(FE_UNDERFLOW); }, code::kFltUnderflow, SIGFPE},
    {"float inexact", [] { fault_makers::floatException(FE_INEXACT); }, code::kFltInexactResult, SIGFPE},
    {"raise(SIGSEGV)", [] { raise(SIGSEGV); }, code::kAccessViolation, SIGSEGV},
    {"raise(SIGFPE)", [] { raise(SIGFPE); }, code::kUnknown, SIGFPE},
    {"language exception", [] { fault_makers::throwException(); }, code::kCppException, 0},
};

TEST(FaultTrap, BodyThatReturnsRunsToItsEnd) {
    FaultInfo fault;
    int steps = 0;
    EXPECT_TRUE(trap([&] { steps = 3; }, fault));
    EXPECT_EQ(steps, 3);
}

TEST(FaultTrap, EachFaultKindIsCaughtWithItsCode) {
    for (const FaultCase& c : kFaultCases) {
        SCOPED_TRACE(c.name);
        FaultInfo fault;
        EXPECT_FALSE(trap(c.raise, fault));
        EXPECT_EQ(fault.code, c.code);
        EXPECT_EQ(fault.signal, c.signal);
        // The record must name the thread that faulted, which is this one, as the trap runs its
        // body on the calling thread.
        EXPECT_EQ(fault.threadId, platform::currentThreadId());
    }
}

TEST(FaultTrap, BusErrorOnATruncatedMappingIsAnInPageError) {
    FILE* file = tmpfile();
    ASSERT_NE(file, nullptr);
    const long page = sysconf(_SC_PAGESIZE);
    ASSERT_EQ(ftruncate(fileno(file), page), 0);
    auto* mapped = static_cast<volatile char*>(mmap(nullptr, page, PROT_READ, MAP_SHARED, fileno(file), 0));
    ASSERT_NE(mapped, MAP_FAILED);
    // The file shrinks after it was mapped, so the mapping stays valid but has no file data behind
    // it, and touching it raises SIGBUS rather than SIGSEGV. Shrinking it to 0 leaves even the
    // first byte without backing.
    ASSERT_EQ(ftruncate(fileno(file), 0), 0);
    FaultInfo fault;
    // `mapped` points to volatile data, so the compiler has to perform the read although its
    // result is discarded.
    EXPECT_FALSE(trap([&] { (void)mapped[0]; }, fault));
    EXPECT_EQ(fault.signal, SIGBUS);
    EXPECT_EQ(fault.code, code::kInPageError);
    munmap(const_cast<char*>(mapped), page);
    fclose(file);
}

TEST(FaultTrap, UnalignedAccessWithAlignmentCheckIsADatatypeMisalignment) {
    FaultInfo fault;
    if (trap(fault_makers::misalignedLoad, fault)) GTEST_SKIP() << "this processor does not check alignment";
    EXPECT_EQ(fault.signal, SIGBUS);
    EXPECT_EQ(fault.code, code::kDatatypeMisalignment);
    // The flag is cleared on the way back: unaligned accesses work again.
    alignas(8) char bytes[16] = {};
    // Four bytes read from offset 3 of an array aligned to 8 are misaligned, so this would fault
    // again if the alignment-check flag were still set. The pointer is volatile to keep the
    // compiler from working out the offset. The value going from -1 to 0 shows that the copy took
    // place.
    char* volatile unaligned = bytes + 3;
    int value = -1;
    EXPECT_TRUE(trap([&] { std::memcpy(&value, unaligned, sizeof value); }, fault));
    EXPECT_EQ(value, 0);
}

TEST(FaultTrap, AddressNamesTheFaultingInstruction) {
    FaultInfo fault;
    ASSERT_FALSE(trap(fault_makers::illegalInstruction, fault));
    // ud2 is encoded as 0F 0B, and the processor reports the address of the instruction itself, so
    // the bytes can be read back from there.
    const auto* ud2 = reinterpret_cast<const unsigned char*>(fault.address);
    EXPECT_EQ(ud2[0], 0x0F);
    EXPECT_EQ(ud2[1], 0x0B);

    ASSERT_FALSE(trap(fault_makers::breakpoint, fault));
    // int3 is the single byte CC, and the processor reports the address after it. The trap has to
    // step back by one byte for this to hold.
    EXPECT_EQ(*reinterpret_cast<const unsigned char*>(fault.address), 0xCC);
}

TEST(FaultTrap, DataAddressOfAnAccessViolationIsTheAddressTouched) {
    FaultInfo fault;
    ASSERT_FALSE(trap(fault_makers::writeThroughNull, fault));
    // The null write touches address 0, so this differs from fault.address, which is where the
    // code was.
    EXPECT_EQ(fault.dataAddress, 0u);
}

TEST(FaultTrap, SignalMaskAndFloatingPointModeAreRestoredAfterAFault) {
    const unsigned mxcsrBefore = _mm_getcsr();
    FaultInfo fault;
    ASSERT_FALSE(trap([] { fault_makers::floatException(FE_DIVBYZERO); }, fault));
    // The whole register is compared, so both the exception masks that floatException() changed
    // and the sticky flags set by the division have to be back to their old values.
    EXPECT_EQ(_mm_getcsr(), mxcsrBefore);
    EXPECT_EQ(fegetexcept(), 0);

    ASSERT_FALSE(trap(fault_makers::writeThroughNull, fault));
    // The kernel blocks a signal while its handler runs. If the trap left it blocked, the next
    // fault of that kind would kill the process instead of being caught. Passing a null set only
    // reads the current mask.
    sigset_t blocked;
    pthread_sigmask(SIG_SETMASK, nullptr, &blocked);
    for (int signal : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP}) EXPECT_FALSE(sigismember(&blocked, signal)) << signal;
}

// Two kinds of fault alternate, so state left over from one, such as a blocked signal or a stale
// record, would show up in the other or in the next round.
TEST(FaultTrap, SameFaultIsCaughtAgainAndAgain) {
    for (int i = 0; i < 100; ++i) {
        FaultInfo fault;
        ASSERT_FALSE(trap(fault_makers::writeThroughNull, fault));
        ASSERT_FALSE(trap(fault_makers::divideByZero, fault));
    }
}

TEST(FaultTrap, NestedTrapsReturnToTheInnermost) {
    FaultInfo outerFault;
    FaultInfo innerFault;
    bool innerCaught = false;
    bool outerFinished = false;
    EXPECT_TRUE(trap(
        [&] {
            // The inner trap absorbs the division fault, so the outer body carries on to the next
            // line and the outer trap reports success.
            innerCaught = !trap(fault_makers::divideByZero, innerFault);
            outerFinished = true;
        },
        outerFault));
    EXPECT_TRUE(innerCaught);
    EXPECT_TRUE(outerFinished);
    EXPECT_EQ(innerFault.code, code::kIntDivideByZero);

    // After the inner trap returned normally, a fault in the outer body goes to the outer trap.
    bool innerReturned = false;
    // Here the inner trap returns without a fault and must make the outer one current again.
    // Otherwise the ud2 would be sent to a trap whose frame is already gone.
    EXPECT_FALSE(trap(
        [&] {
            FaultInfo unused;
            innerReturned = trap([] {}, unused);
            fault_makers::illegalInstruction();
        },
        outerFault));
    EXPECT_TRUE(innerReturned);
    EXPECT_EQ(outerFault.code, code::kIllegalInstruction);
}

// Counted adds one as it is destroyed, so a count of exactly 1 shows that the exception ran the
// body's destructors on its way to the trap. The address is 0 because no instruction faulted.
TEST(FaultTrap, LanguageExceptionUnwindsTheBodysFrames) {
    struct Counted {
        int& count;
        ~Counted() { ++count; }
    };
    int destroyed = 0;
    FaultInfo fault;
    EXPECT_FALSE(trap(
        [&] {
            Counted counted{destroyed};
            fault_makers::throwException();
        },
        fault));
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(fault.code, code::kCppException);
    EXPECT_EQ(fault.address, 0u);
}

TEST(FaultTrap, StackOverflowIsCaughtTwiceOnTheSameThread) {
    FaultInfo first;
    FaultInfo second;
    bool firstCaught = false;
    bool secondCaught = false;
    // A frame of recurse() holds at least 1 KiB, so a stack of 256 KiB overflows within about 256
    // calls. The second overflow shows that the first left both the guard area and the handler's
    // own stack usable.
    onThreadWithStack(256 * 1024, [&] {
        firstCaught = !trap(fault_makers::overflowStack, first);
        secondCaught = !trap(fault_makers::overflowStack, second);
    });
    EXPECT_TRUE(firstCaught);
    EXPECT_TRUE(secondCaught);
    EXPECT_EQ(first.code, code::kStackOverflow);
    EXPECT_EQ(second.code, code::kStackOverflow);
}

TEST(FaultTrap, StackOverflowOnTheMainThreadIsCaught) {
    rlimit limit{};
    getrlimit(RLIMIT_STACK, &limit);
    // The main thread's stack grows on demand up to this limit, so an unlimited or huge one would
    // use up a lot of memory before it overflowed.
    if (limit.rlim_cur == RLIM_INFINITY || limit.rlim_cur > 64u * 1024 * 1024)
        GTEST_SKIP() << "main thread stack is unlimited or very large";
    FaultInfo fault;
    ASSERT_FALSE(trap(fault_makers::overflowStack, fault));
    EXPECT_EQ(fault.code, code::kStackOverflow);
    ASSERT_FALSE(trap(fault_makers::overflowStack, fault));
    EXPECT_EQ(fault.code, code::kStackOverflow);
}

TEST(FaultTrap, FaultsOnManyThreadsAtOnceAreEachCaught) {
    constexpr int kThreads = 8;
    constexpr int kFaultsEach = 200;
    std::atomic<int> caught{0};
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < kFaultsEach; ++i) {
                FaultInfo fault;
                // Neighbouring threads start with different faults: at i = 0 thread 0 writes
                // through null while thread 1 runs ud2. A record mixed up between threads would
                // then show the wrong code or thread id.
                const bool even = (i + t) % 2 == 0;
                // A trap that reports no fault is not counted, so the total would fall short of 8
                // × 200 = 1600.
                if (trap(even ? fault_makers::writeThroughNull : fault_makers::illegalInstruction, fault)) continue;
                caught.fetch_add(1);
                if (fault.code != (even ? code::kAccessViolation : code::kIllegalInstruction) ||
                    fault.threadId != platform::currentThreadId())
                    wrong.fetch_add(1);
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(caught.load(), kThreads * kFaultsEach);
    EXPECT_EQ(wrong.load(), 0);
}

TEST(FaultTrap, ThreadsBeyondThePoolGetStacksOfTheirOwnAndGiveThemBack) {
#ifdef NIMBRA_SANITIZE
    GTEST_SKIP() << "the address sanitizer gives every thread an alternate stack of its own";
#endif
    // Eight more threads than the 64 pooled stacks checked for below, so at least eight have to
    // get a separate stack.
    constexpr int kThreads = 72;
    const platform::AltStackUsage before = platform::altStackUsage();
    std::atomic<int> entered{0};
    std::atomic<int> overflowsCaught{0};
    std::atomic<bool> release{false};
    platform::AltStackUsage during;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&] {
            // The trap is used on the inner thread, the one with the 128 KiB stack. It enters one
            // harmless trap to obtain its alternate stack, then holds on to it until released, so
            // that the 72 stacks are in use at the same moment.
            onThreadWithStack(128 * 1024, [&] {
                FaultInfo fault;
                trap([] {}, fault);
                entered.fetch_add(1);
                while (!release.load()) std::this_thread::yield();
                // Every thread, those on separately mapped stacks too, survives an overflow.
                if (!trap(fault_makers::overflowStack, fault) && fault.code == code::kStackOverflow)
                    overflowsCaught.fetch_add(1);
            });
        });
    }
    while (entered.load() < kThreads) std::this_thread::yield();
    // Read after every thread has reported in and before the release, while none of them can have
    // given its stack back.
    during = platform::altStackUsage();
    release.store(true);
    for (std::thread& thread : threads) thread.join();
    const platform::AltStackUsage after = platform::altStackUsage();

    EXPECT_EQ(during.pooled, 64);
    // Stacks that were in use beforehand are added in. If the main thread already held one pooled
    // stack, 63 were left for the 72 threads and at least 9 had to be extra.
    EXPECT_GE(during.pooled + during.extra, before.pooled + before.extra + kThreads);
    EXPECT_EQ(overflowsCaught.load(), kThreads);
    // A thread gives its stack back when it ends, so after the joins both counts have to be where
    // they started.
    EXPECT_EQ(after.pooled, before.pooled);
    EXPECT_EQ(after.extra, before.extra);
}

// The mapping from signal and si_code, including codes this processor cannot produce.
TEST(FaultTrap, SignalCodesMapToWindowsExceptionCodes) {
    // stackOverflow is an input of its own because the signal cannot tell: SIGSEGV with
    // SEGV_MAPERR maps to an access violation or to a stack overflow depending on this flag alone.
    struct Row {
        int signal;
        int signalCode;
        bool stackOverflow;
        uint32_t expected;
    };
    // Linux reports int3 with SI_KERNEL on x86, so that code has to map to a breakpoint just like
    // TRAP_BRKPT. The SI_TKILL rows stand for signals sent by software, which carry no hardware
    // reason and give kUnknown here.
    const Row rows[] = {
        {SIGSEGV, SEGV_MAPERR, false, code::kAccessViolation},
        {SIGSEGV, SEGV_ACCERR, false, code::kAccessViolation},
        {SIGSEGV, SEGV_MAPERR, true, code::kStackOverflow},
        {SIGFPE, FPE_INTDIV, false, code::kIntDivideByZero},
        {SIGFPE, FPE_INTOVF, false, code::kIntOverflow},
        {SIGFPE, FPE_FLTDIV, false, code::kFltDivideByZero},
        {SIGFPE, FPE_FLTOVF, false, code::kFltOverflow},
        {SIGFPE, FPE_FLTUND, false, code::kFltUnderflow},
        {SIGFPE, FPE_FLTRES, false, code::kFltInexactResult},
        {SIGFPE, FPE_FLTINV, false, code::kFltInvalidOperation},
        {SIGFPE, FPE_FLTSUB, false, code::kArrayBoundsExceeded},
        {SIGFPE, SI_TKILL, false, code::kUnknown},
        {SIGILL, ILL_ILLOPN, false, code::kIllegalInstruction},
        {SIGILL, ILL_ILLOPC, false, code::kIllegalInstruction},
        {SIGILL, ILL_PRVOPC, false, code::kPrivInstruction},
        {SIGILL, ILL_PRVREG, false, code::kPrivInstruction},
        {SIGBUS, BUS_ADRALN, false, code::kDatatypeMisalignment},
        {SIGBUS, BUS_ADRERR, false, code::kInPageError},
        {SIGBUS, BUS_OBJERR, false, code::kInPageError},
        {SIGTRAP, TRAP_BRKPT, false, code::kBreakpoint},
        {SIGTRAP, SI_KERNEL, false, code::kBreakpoint},
        {SIGTRAP, TRAP_TRACE, false, code::kSingleStep},
        {SIGABRT, SI_TKILL, false, code::kUnknown},
    };
    for (const Row& row : rows)
        EXPECT_EQ(platform::exceptionCodeForSignal(row.signal, row.signalCode, row.stackOverflow), row.expected)
            << "signal " << row.signal << " code " << row.signalCode;
}

}  // namespace
