#pragma once
// Real processor faults for the trap's tests, one function per kind. Each is out of line (so the
// fault happens in a frame of its own) and kept out of the sanitizers' reach, so that the fault
// the processor raises is the one under test rather than a sanitizer's report.
#include <fenv.h>
#include <stdexcept>

namespace fault_makers {

#define NIMBRA_FAULT_MAKER [[gnu::noinline]] __attribute__((no_sanitize("address", "undefined")))

/// SIGSEGV: a write through a null pointer the compiler cannot see is null.
NIMBRA_FAULT_MAKER inline void writeThroughNull() {
    volatile int* volatile target = nullptr;
    *target = 1;
}

/// SIGFPE FPE_INTDIV.
NIMBRA_FAULT_MAKER inline int divideByZero() {
    volatile int numerator = 7;
    volatile int denominator = 0;
    return numerator / denominator;
}

/// SIGILL ILL_ILLOPN (ud2).
NIMBRA_FAULT_MAKER inline void illegalInstruction() { __builtin_trap(); }

/// SIGTRAP from int3.
NIMBRA_FAULT_MAKER inline void breakpoint() { asm volatile("int3"); }

/// SIGTRAP TRAP_TRACE: the trap flag makes the processor stop after the next instruction.
NIMBRA_FAULT_MAKER inline void singleStep() { asm volatile("pushfq\n\torq $0x100, (%%rsp)\n\tpopfq\n\tnop" ::: "cc"); }

/// SIGBUS BUS_ADRALN: an unaligned load with the alignment-check flag set. Returns normally where
/// the processor does not check alignment.
NIMBRA_FAULT_MAKER inline void misalignedLoad() {
    alignas(8) static char bytes[16];
    char* unaligned = bytes + 1;
    asm volatile(
        "pushfq\n\torq $0x40000, (%%rsp)\n\tpopfq\n\t"
        "movl (%0), %%eax\n\t"
        "pushfq\n\tandq $~0x40000, (%%rsp)\n\tpopfq"
        :
        : "r"(unaligned)
        : "eax", "cc", "memory");
}

/// SIGFPE for a floating-point exception: unmasks `exception` (FE_DIVBYZERO, FE_INVALID, ...) and
/// performs an operation that raises it.
NIMBRA_FAULT_MAKER inline float floatException(int exception) {
    volatile float zero = 0.0f;
    volatile float one = 1.0f;
    volatile float huge = 3.0e38f;
    volatile float tiny = 1.0e-38f;
    volatile float three = 3.0f;
    volatile float result = 0.0f;  // stored, so the operation is not dropped as unused
    feenableexcept(exception);
    switch (exception) {
    case FE_DIVBYZERO: result = one / zero; break;
    case FE_INVALID: result = zero / zero; break;
    case FE_OVERFLOW: result = huge * huge; break;
    case FE_UNDERFLOW: result = tiny * tiny; break;
    default: result = one / three; break;  // FE_INEXACT
    }
    return result;
}

/// Recursion that only a stack overflow ends (`limit` is never reached in practice).
NIMBRA_FAULT_MAKER inline int recurse(int depth, int limit) {
    volatile char frame[1024];
    frame[0] = static_cast<char>(depth);
    if (depth == limit) return frame[0];
    return recurse(depth + 1, limit) + frame[0];
}

/// SIGSEGV on the stack's guard area.
inline void overflowStack() {
    volatile int limit = 1 << 30;
    recurse(0, limit);
}

/// A language exception escaping.
[[gnu::noinline]] inline void throwException() { throw std::runtime_error("escaping"); }

#undef NIMBRA_FAULT_MAKER

}  // namespace fault_makers
