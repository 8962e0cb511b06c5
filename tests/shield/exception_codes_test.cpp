/*
 * Pins down the text that shield::exceptionCodeText gives for an exception code. Known codes yield
 * the number in hexadecimal followed by a name, and everything else yields one common text, so the
 * result can be printed without a null check.
 */
#include "shield/exception_codes.h"

#include <gtest/gtest.h>

namespace {

// The texts are compared in full, including the upper-case hex digits. The same strings appear in
// the "Exception:" line of the log, so changing one here changes the log format too.
TEST(ExceptionCodeText, EveryTabledCodeHasItsText) {
    struct Row {
        uint32_t code;
        const char* text;
    };
    const Row rows[] = {
        {0x80000002u, "0x80000002 (DATATYPE_MISALIGNMENT)"},
        {0x80000003u, "0x80000003 (BREAKPOINT)"},
        {0x80000004u, "0x80000004 (SINGLE_STEP)"},
        {0xC0000005u, "0xC0000005 (EXCEPTION_ACCESS_VIOLATION)"},
        {0xC0000006u, "0xC0000006 (IN_PAGE_ERROR)"},
        {0xC000001Du, "0xC000001D (ILLEGAL_INSTRUCTION)"},
        {0xC0000025u, "0xC0000025 (NONCONTINUABLE_EXCEPTION)"},
        {0xC000008Cu, "0xC000008C (ARRAY_BOUNDS_EXCEEDED)"},
        {0xC000008Du, "0xC000008D (FLT_DENORMAL_OPERAND)"},
        {0xC000008Eu, "0xC000008E (FLT_DIVIDE_BY_ZERO)"},
        {0xC000008Fu, "0xC000008F (FLT_INEXACT_RESULT)"},
        {0xC0000090u, "0xC0000090 (FLT_INVALID_OPERATION)"},
        {0xC0000091u, "0xC0000091 (FLT_OVERFLOW)"},
        {0xC0000092u, "0xC0000092 (FLT_STACK_CHECK)"},
        {0xC0000093u, "0xC0000093 (FLT_UNDERFLOW)"},
        {0xC0000094u, "0xC0000094 (INT_DIVIDE_BY_ZERO)"},
        {0xC0000095u, "0xC0000095 (INT_OVERFLOW)"},
        {0xC0000096u, "0xC0000096 (PRIV_INSTRUCTION)"},
        {0xC00000FDu, "0xC00000FD (STACK_OVERFLOW)"},
        {0xE06D7363u, "0xE06D7363 (CPP_EXCEPTION)"},
    };
    for (const Row& row : rows) EXPECT_STREQ(shield::exceptionCodeText(row.code), row.text) << std::hex << row.code;
}

// Several of these are direct neighbours of known codes, such as 0xC00000FC beside 0xC00000FD, so
// the lookup must match exact values and not ranges.
TEST(ExceptionCodeText, AnyOtherCodeIsUnknown) {
    for (uint32_t code : {0u, 1u, 0x80000001u, 0xC0000001u, 0xC00000FCu, 0xE06D7364u, 0xFFFFFFFFu})
        EXPECT_STREQ(shield::exceptionCodeText(code), "UNKNOWN_EXCEPTION") << std::hex << code;
}

}  // namespace
