#pragma once
#include <cstdint>

namespace shield {

/// The text the fault log writes for an exception code: "0xC0000005 (EXCEPTION_ACCESS_VIOLATION)"
/// and so on, or "UNKNOWN_EXCEPTION" for a code outside the table.
const char* exceptionCodeText(uint32_t code) noexcept;

}  // namespace shield
