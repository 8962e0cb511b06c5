#pragma once
#include <cstdint>

// Catching processor faults and escaping language exceptions around one call.
//
// `runTrapped` runs a function; when that function raises a processor fault (on Linux one of the
// signals SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP) or lets a C++ exception escape, control comes
// back to `runTrapped`, which fills a `FaultInfo` and returns false. Faults are described with
// the Windows exception codes below, so that the fault log reads the same on every system.
//
// What a body must know:
// - A processor fault leaves the body by a jump, not by unwinding: destructors of the frames
//   between the fault and `runTrapped` do not run. Nothing whose release matters (a lock, a
//   counter, an allocation) may be held by RAII inside a body across a possible fault; take such
//   things outside the trapped call and release them after it on both paths.
// - After a fault the floating-point control state (MXCSR, the x87 control word) and the signal
//   mask are what they were when `runTrapped` was entered.
// - A language exception is caught inside `runTrapped` by the language's own means, so it does
//   unwind normally and its destructors do run.
// - Trapped calls nest; a fault returns to the innermost one.
// - After a stack overflow the thread can overflow again and be caught again: the handler runs on
//   an alternate signal stack, and the jump back leaves that stack free.
//
// Costs: the first trapped call of a process installs the signal handlers; the first trapped
// call of each thread reads its stack bounds and installs its alternate signal stack (taken from
// a pool allocated when the library loads). Every later call makes no system call and no
// allocation: it saves a jump buffer (without the signal mask) and links it into a per-thread
// chain in initial-exec thread-local storage.
//
// A fault signal on a thread that is in no trapped call is passed to the handler that was
// installed before ours (or to the default action), so the host's own crash handling still works.

namespace platform {

/// Windows exception codes; the signal trap translates each fault into one of these.
namespace exception_code {
inline constexpr uint32_t kDatatypeMisalignment = 0x80000002u;
inline constexpr uint32_t kBreakpoint = 0x80000003u;
inline constexpr uint32_t kSingleStep = 0x80000004u;
inline constexpr uint32_t kAccessViolation = 0xC0000005u;
inline constexpr uint32_t kInPageError = 0xC0000006u;
inline constexpr uint32_t kIllegalInstruction = 0xC000001Du;
inline constexpr uint32_t kNoncontinuableException = 0xC0000025u;
inline constexpr uint32_t kArrayBoundsExceeded = 0xC000008Cu;
inline constexpr uint32_t kFltDenormalOperand = 0xC000008Du;
inline constexpr uint32_t kFltDivideByZero = 0xC000008Eu;
inline constexpr uint32_t kFltInexactResult = 0xC000008Fu;
inline constexpr uint32_t kFltInvalidOperation = 0xC0000090u;
inline constexpr uint32_t kFltOverflow = 0xC0000091u;
inline constexpr uint32_t kFltStackCheck = 0xC0000092u;
inline constexpr uint32_t kFltUnderflow = 0xC0000093u;
inline constexpr uint32_t kIntDivideByZero = 0xC0000094u;
inline constexpr uint32_t kIntOverflow = 0xC0000095u;
inline constexpr uint32_t kPrivInstruction = 0xC0000096u;
inline constexpr uint32_t kStackOverflow = 0xC00000FDu;
inline constexpr uint32_t kCppException = 0xE06D7363u;
/// A fault with no Windows counterpart (for example SIGFPE sent with raise()).
inline constexpr uint32_t kUnknown = 0u;
}  // namespace exception_code

/// What stopped a trapped call.
struct FaultInfo {
    uint32_t code = exception_code::kUnknown;  ///< Windows exception code
    uintptr_t address = 0;                     ///< instruction that raised it (0 for a language exception)
    unsigned long threadId = 0;                ///< kernel thread id of the faulting thread
    int signal = 0;                            ///< signal number, 0 for a language exception
    int signalCode = 0;                        ///< the signal's si_code
    uintptr_t dataAddress = 0;                 ///< the signal's si_addr (the memory address for SIGSEGV/SIGBUS)
};

using TrappedFunction = void (*)(void* context);

/// Runs function(context). Returns true when it returned normally; false when a processor fault
/// or an escaping language exception stopped it, with `out` describing it. Any thread.
/// (Thread cancellation still unwinds through it: the forced unwind is passed on.)
bool runTrapped(TrappedFunction function, void* context, FaultInfo& out);

/// Installs the process-wide signal handlers now instead of at the first trapped call. The
/// handlers installed before this call become the ones faults outside trapped calls go to.
/// Idempotent, thread-safe.
void installFaultTrap();

/// The Windows exception code for a signal and its si_code; `stackOverflow` marks a SIGSEGV whose
/// address lies in the thread's stack guard area. Pure; exposed for tests.
uint32_t exceptionCodeForSignal(int signal, int signalCode, bool stackOverflow) noexcept;

/// How many alternate signal stacks are in use: taken from the load-time pool, and allocated
/// separately because the pool was exhausted. For tests and diagnostics.
struct AltStackUsage {
    int pooled = 0;
    int extra = 0;
};
AltStackUsage altStackUsage() noexcept;

}  // namespace platform
