// The structured-exception trap: every kind of fault comes back as a false return with its
// Windows code, the trapped frames are abandoned, and the caller carries on unharmed.
#include <windows.h>
#include <xmmintrin.h>

#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>

#include "platform/fault_trap.h"

namespace {

namespace code = platform::exception_code;

// Hands faulting functions to platform::runTrapped and checks the return value, the FaultInfo and
// the state of the calling thread afterwards. A body receives a single context pointer, so those
// with something to report write it through that pointer. The volatile variables and noinline
// attributes keep the faults as real instructions in frames of their own, which an optimising
// compiler could otherwise fold away. A table covers the fault codes; the tests after it cover
// repeated overflow, abandoned frames, nesting, registers and a second thread.
[[gnu::noinline]] void writeThroughNull(void*) {
    volatile int* volatile target = nullptr;
    *target = 1;
}

[[gnu::noinline]] void divideByZero(void*) {
    // Volatile operands force the division to happen at run time, where the processor raises the
    // fault.
    volatile int numerator = 7;
    volatile int denominator = 0;
    volatile int result = numerator / denominator;
    (void)result;
}

[[gnu::noinline]] void breakpoint(void*) { asm volatile("int3"); }

// On x86 this builtin emits an instruction that the processor must reject as invalid.
[[gnu::noinline]] void illegalInstruction(void*) { __builtin_trap(); }

[[gnu::noinline]] void throwLanguageException(void*) { throw std::runtime_error("thrown inside"); }

// Raises the language-exception code by hand with no parameters, so there is no C++ object behind
// it and the trap must manage with the code alone.
[[gnu::noinline]] void raiseForeignException(void*) { RaiseException(code::kCppException, 0, 0, nullptr); }

// Recursion that only a stack overflow ends (`limit` is never reached in practice).
[[gnu::noinline]] int recurse(int depth, int limit) {
    // At least one kilobyte per call makes the stack run out after fewer calls.
    volatile char frame[1024];
    frame[0] = static_cast<char>(depth);
    if (depth == limit) return frame[0];
    // The addition after the call keeps it from being a tail call, which a compiler could turn
    // into a loop that uses no stack.
    return recurse(depth + 1, limit) + frame[0];
}

void overflowStack(void*) {
    // Volatile hides the limit from the optimiser. Reaching it would take 2^30 frames of at least
    // 1 KB, about 1 TB of stack.
    volatile int limit = 1 << 30;
    recurse(0, limit);
}

void returnNormally(void* context) { *static_cast<int*>(context) = 42; }

// The name becomes part of the test's name, where GoogleTest accepts only letters, digits and
// underscores and wants no duplicates.
struct FaultCase {
    const char* name;
    platform::TrappedFunction body;
    uint32_t code;
};

class TrappedFault : public ::testing::TestWithParam<FaultCase> {};

TEST_P(TrappedFault, ReturnsFalseWithItsCodeAndThread) {
    platform::FaultInfo info;
    EXPECT_FALSE(platform::runTrapped(GetParam().body, nullptr, info));
    EXPECT_EQ(info.code, GetParam().code) << std::hex << info.code;
    EXPECT_EQ(info.threadId, GetCurrentThreadId());
    // Faults name the instruction; a language exception has no address of its own.
    if (GetParam().code != code::kCppException) {
        EXPECT_NE(info.address, 0u);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, TrappedFault,
    ::testing::Values(FaultCase{"AccessViolation", writeThroughNull, code::kAccessViolation},
                      FaultCase{"IntegerDivideByZero", divideByZero, code::kIntDivideByZero},
                      FaultCase{"Breakpoint", breakpoint, code::kBreakpoint},
                      FaultCase{"IllegalInstruction", illegalInstruction, code::kIllegalInstruction},
                      FaultCase{"LanguageException", throwLanguageException, code::kCppException},
                      FaultCase{"ForeignLanguageException", raiseForeignException, code::kCppException},
                      FaultCase{"StackOverflow", overflowStack, code::kStackOverflow}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SehTrap, ANormalCallReturnsTrueAndTheAccessViolationNamesTheDataAddress) {
    int result = 0;
    platform::FaultInfo info;
    SetLastError(1234);  // the host's, which a guarded call must not disturb
    EXPECT_TRUE(platform::runTrapped(returnNormally, &result, info));
    EXPECT_EQ(result, 42);
    EXPECT_EQ(GetLastError(), 1234u);
    // The same info object is used again, so this call must fill in the fault that the successful
    // call did not have.
    EXPECT_FALSE(platform::runTrapped(writeThroughNull, nullptr, info));
    // The body writes to address zero, and that is the address expected here, not the one of the
    // instruction.
    EXPECT_EQ(info.dataAddress, 0u);
    EXPECT_EQ(info.signal, 0);
}

TEST(SehTrap, StackOverflowIsTrappedAgainAfterTheFirst) {
    // The guard page is gone after the first overflow unless the trap puts it back.
    for (int round = 0; round < 3; ++round) {
        // A fresh object for each round, so a code left over from an earlier overflow cannot
        // satisfy the check.
        platform::FaultInfo info;
        EXPECT_FALSE(platform::runTrapped(overflowStack, nullptr, info));
        EXPECT_EQ(info.code, code::kStackOverflow) << "round " << round;
    }
}

// Reports its destruction through a pointer, because the flag must outlive the frame that holds
// the object.
struct Witness {
    bool* destroyed;
    ~Witness() { *destroyed = true; }
};

[[gnu::noinline]] void faultWithALiveObject(void* context) {
    Witness witness{static_cast<bool*>(context)};
    writeThroughNull(nullptr);
}

TEST(SehTrap, DestructorsOfTheAbandonedFramesDoNotRun) {
    bool destroyed = false;
    platform::FaultInfo info;
    EXPECT_FALSE(platform::runTrapped(faultWithALiveObject, &destroyed, info));
    // The trap resumes in the caller without unwinding. A body run under it must therefore not
    // count on destructors to release locks or memory after a fault.
    EXPECT_FALSE(destroyed);
}

// The flags start at the opposite of the expected outcome, so a body that never ran would fail the
// test.
struct Nested {
    bool innerReturned = true;
    platform::FaultInfo innerInfo;
    bool outerReachedTheEnd = false;
};

void outerBody(void* context) {
    auto& nested = *static_cast<Nested*>(context);
    // The fault ends only this inner call, so the next line still runs and the outer call returns
    // true.
    nested.innerReturned = platform::runTrapped(divideByZero, nullptr, nested.innerInfo);
    nested.outerReachedTheEnd = true;
}

TEST(SehTrap, TheInnermostGuardTakesTheFaultAndTheOuterCarriesOn) {
    Nested nested;
    platform::FaultInfo outerInfo;
    EXPECT_TRUE(platform::runTrapped(outerBody, &nested, outerInfo));
    EXPECT_FALSE(nested.innerReturned);
    EXPECT_EQ(nested.innerInfo.code, code::kIntDivideByZero);
    EXPECT_TRUE(nested.outerReachedTheEnd);
}

// Values live in callee-saved registers across the trapped call; a wrong resume would clobber them.
TEST(SehTrap, TheCallerKeepsItsRegistersAndFloatingPointMode) {
    const unsigned mxcsr = _mm_getcsr();
    volatile double a = 1.25;
    double sum = 0;
    for (int i = 0; i < 8; ++i) {
        const double before = a * i;
        platform::FaultInfo info;
        // Even rounds overflow the stack and odd ones write through null, so both ways back are
        // taken four times each.
        EXPECT_FALSE(platform::runTrapped(i % 2 ? writeThroughNull : overflowStack, nullptr, info));
        sum += before;
    }
    // The factors 0 to 7 add up to 28, so the sum is 35. Each step is exact in a double, which
    // allows a plain comparison.
    EXPECT_EQ(sum, 1.25 * 28);
    EXPECT_EQ(_mm_getcsr(), mxcsr);
}

void setFlushToZeroAndFault(void*) {
    // The mode is changed just before the fault, so the body has no chance to put it back and only
    // the trap can.
    _mm_setcsr(_mm_getcsr() | 0x8040);
    writeThroughNull(nullptr);
}

TEST(SehTrap, AFaultingBodysFloatingPointModeIsUndone) {
    const unsigned mxcsr = _mm_getcsr();
    platform::FaultInfo info;
    EXPECT_FALSE(platform::runTrapped(setFlushToZeroAndFault, nullptr, info));
    EXPECT_EQ(_mm_getcsr(), mxcsr);
}

TEST(SehTrap, AnotherThreadTrapsItsOwnFaults) {
    platform::FaultInfo info;
    // Starts as true, so the check after the join passes only if the trap really returned false.
    bool returned = true;
    DWORD threadId = 0;
    uint32_t overflowCodes[2] = {};
    std::thread worker([&] {
        threadId = GetCurrentThreadId();
        returned = platform::runTrapped(writeThroughNull, nullptr, info);
        // A thread's own stack and guard page, used up and put back twice.
        for (uint32_t& overflowCode : overflowCodes) {
            platform::FaultInfo overflow;
            platform::runTrapped(overflowStack, nullptr, overflow);
            overflowCode = overflow.code;
        }
    });
    // The results are read only after the join, when the worker can no longer write to them.
    worker.join();
    EXPECT_FALSE(returned);
    EXPECT_EQ(info.code, code::kAccessViolation);
    EXPECT_EQ(info.threadId, threadId);
    EXPECT_EQ(overflowCodes[0], code::kStackOverflow);
    EXPECT_EQ(overflowCodes[1], code::kStackOverflow);
}

}  // namespace
