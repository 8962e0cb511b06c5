#pragma once
// The imports the DLL's audio path may call: each touches only the calling thread's own memory
// and never waits. Every other import called there is a violation.
#include <algorithm>
#include <iterator>
#include <string_view>

#include "tests/windows/import_counter.h"

namespace testing_support {

inline constexpr std::string_view kWaitFreeImports[] = {
    // The fault trap keeps its per-thread chain of trapped calls in a TLS slot (a field of the
    // thread's own block) and saves the caller's last-error value (another one) around the reads.
    // A slot past the first 64 lives in an array the system allocates at the thread's first write
    // to one; the trap's own set-up call per thread makes that write.
    "TlsGetValue", "TlsSetValue", "GetLastError", "SetLastError",
    // The faulting thread's id for the fault record, one more field of the thread's block.
    "GetCurrentThreadId",
    // Copies and clears of whole blocks (pass-through, silence, in-place buffers).
    "memcpy", "memmove", "memset",
    // The saturator's and the coefficient updates' tanh, pure maths in msvcrt (finite arguments
    // only: the callers sanitize first, so errno is never touched).
    "tanh",
};

template <std::size_t N>
bool isListed(const std::string_view (&names)[N], const ImportedFunction& function) {
    return std::find(std::begin(names), std::end(names), function.name) != std::end(names);
}

inline bool isWaitFree(const ImportedFunction& function) { return isListed(kWaitFreeImports, function); }

}  // namespace testing_support
