#pragma once
// A host whose time query faults on request: the plug-in calls it inside its guarded audio entry,
// so a fault of any kind can be raised in the middle of a block.
#include <atomic>
#include <cstdint>
#include <stdexcept>

#include "host/module_library.h"
#include "plugin/vst2_abi.h"

namespace faulty_host {

enum class HostFault { none, accessViolation, divideByZero, cppException, stackOverflow };

/// The fault the next audioMasterGetTime raises (none: it answers 0).
inline std::atomic<HostFault> faultInGetTime{HostFault::none};
/// The stack address at which the last fault was raised: frames below it are the fault's handling,
/// frames above it the code the fault returned to.
inline std::atomic<uintptr_t> faultingFrame{0};

// Recursion that only a stack overflow ends (`limit` is never reached in practice).
[[gnu::noinline]] inline int recurse(int depth, int limit) {
    volatile char frame[1024];
    frame[0] = static_cast<char>(depth);
    if (depth == limit) return frame[0];
    return recurse(depth + 1, limit) + frame[0];
}

inline VstIntPtr hostCallback(AEffect*, int32_t opcode, int32_t, VstIntPtr, void*, float) {
    if (opcode != audioMasterGetTime) return 0;
    volatile int zero = 0;
    volatile int* volatile nowhere = nullptr;
    volatile int limit = 1 << 30;
    volatile char here = 0;
    faultingFrame.store(reinterpret_cast<uintptr_t>(&here));
    switch (faultInGetTime.load()) {
    case HostFault::none: break;
    case HostFault::accessViolation: *nowhere = 1; break;
    case HostFault::divideByZero: return 7 / zero;
    case HostFault::cppException: throw std::runtime_error("host bug");
    case HostFault::stackOverflow: return recurse(0, limit);
    }
    return here;
}

/// A new instance of the loaded plug-in `library` that calls this host; null when the entry is
/// missing.
inline AEffect* makeInstance(void* library) {
    using EntryProc = AEffect* (*)(audioMasterCallback);
    auto entry = reinterpret_cast<EntryProc>(host::moduleSymbol(library, "VSTPluginMain"));
    return entry ? entry(hostCallback) : nullptr;
}

}  // namespace faulty_host
