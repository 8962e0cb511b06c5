/*
 * Turns a numeric exception code into the fixed text that a fault record prints. The lookup walks
 * a constant table and returns a pointer to a string literal, so it allocates nothing, formats
 * nothing and the result stays valid for the whole run.
 */
#include "shield/exception_codes.h"

#include <iterator>

#include "platform/fault_trap.h"

namespace shield {

namespace {

struct ExceptionCodeRow {
    uint32_t code;
    const char* text;
};

namespace code = platform::exception_code;

// The hexadecimal number is typed again inside each text and nothing compares it with the constant
// beside it, so change both together. Row order does not affect the result as long as the codes
// differ.
constexpr ExceptionCodeRow kExceptionCodes[] = {
    {code::kDatatypeMisalignment, "0x80000002 (DATATYPE_MISALIGNMENT)"},
    {code::kBreakpoint, "0x80000003 (BREAKPOINT)"},
    {code::kSingleStep, "0x80000004 (SINGLE_STEP)"},
    {code::kAccessViolation, "0xC0000005 (EXCEPTION_ACCESS_VIOLATION)"},
    {code::kInPageError, "0xC0000006 (IN_PAGE_ERROR)"},
    {code::kIllegalInstruction, "0xC000001D (ILLEGAL_INSTRUCTION)"},
    {code::kNoncontinuableException, "0xC0000025 (NONCONTINUABLE_EXCEPTION)"},
    {code::kArrayBoundsExceeded, "0xC000008C (ARRAY_BOUNDS_EXCEEDED)"},
    {code::kFltDenormalOperand, "0xC000008D (FLT_DENORMAL_OPERAND)"},
    {code::kFltDivideByZero, "0xC000008E (FLT_DIVIDE_BY_ZERO)"},
    {code::kFltInexactResult, "0xC000008F (FLT_INEXACT_RESULT)"},
    {code::kFltInvalidOperation, "0xC0000090 (FLT_INVALID_OPERATION)"},
    {code::kFltOverflow, "0xC0000091 (FLT_OVERFLOW)"},
    {code::kFltStackCheck, "0xC0000092 (FLT_STACK_CHECK)"},
    {code::kFltUnderflow, "0xC0000093 (FLT_UNDERFLOW)"},
    {code::kIntDivideByZero, "0xC0000094 (INT_DIVIDE_BY_ZERO)"},
    {code::kIntOverflow, "0xC0000095 (INT_OVERFLOW)"},
    {code::kPrivInstruction, "0xC0000096 (PRIV_INSTRUCTION)"},
    {code::kStackOverflow, "0xC00000FD (STACK_OVERFLOW)"},
    {code::kCppException, "0xE06D7363 (CPP_EXCEPTION)"},
};

}  // namespace

const char* exceptionCodeText(uint32_t code) noexcept {
    for (const ExceptionCodeRow& row : kExceptionCodes)
        if (row.code == code) return row.text;
    // A real string instead of null, because the record formatter passes the result straight to a
    // %s.
    return "UNKNOWN_EXCEPTION";
}

}  // namespace shield
