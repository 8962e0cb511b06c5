// Signal and si_code to the Windows exception code that names the same processor event.
#include "platform/fault_trap.h"

#include <signal.h>

namespace platform {

uint32_t exceptionCodeForSignal(int signal, int signalCode, bool stackOverflow) noexcept {
    namespace code = exception_code;
    switch (signal) {
    case SIGSEGV:
        return stackOverflow ? code::kStackOverflow : code::kAccessViolation;
    case SIGBUS:
        return signalCode == BUS_ADRALN ? code::kDatatypeMisalignment : code::kInPageError;
    case SIGILL:
        return (signalCode == ILL_PRVOPC || signalCode == ILL_PRVREG) ? code::kPrivInstruction
                                                                       : code::kIllegalInstruction;
    case SIGTRAP:
        // int3 arrives as SI_KERNEL, a raise() as SI_TKILL: both are breakpoints. A hardware
        // breakpoint or a branch trap is reported by Windows as a single step, like TF.
        switch (signalCode) {
        case TRAP_TRACE:
        case TRAP_HWBKPT:
        case TRAP_BRANCH:
            return code::kSingleStep;
        default:
            return code::kBreakpoint;
        }
    case SIGFPE:
        switch (signalCode) {
        case FPE_INTDIV: return code::kIntDivideByZero;
        case FPE_INTOVF: return code::kIntOverflow;
        case FPE_FLTDIV: return code::kFltDivideByZero;
        case FPE_FLTOVF: return code::kFltOverflow;
        case FPE_FLTUND: return code::kFltUnderflow;
        case FPE_FLTRES: return code::kFltInexactResult;
        case FPE_FLTINV: return code::kFltInvalidOperation;
        case FPE_FLTSUB: return code::kArrayBoundsExceeded;
        default: return code::kUnknown;
        }
    default:
        return code::kUnknown;
    }
}

}  // namespace platform
