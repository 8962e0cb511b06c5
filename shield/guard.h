#pragma once
#include <type_traits>

#include "platform/fault_trap.h"
#include "shield/fault_log.h"

// The host shield's guard around each way control enters the plug-in from outside.
//
//     return shield::guarded(shield::kGetParameter, [&] { return readParameter(...); }, [] { return 0.0f; });
//
// `guarded` runs the body. If the body raises a processor fault (access violation, division by
// zero, illegal instruction, breakpoint, stack overflow, ...) or lets a language exception escape,
// one record is appended to the fault log, then the fallback runs and its value is returned to the
// caller. The shield keeps no state between calls: the next call runs the body again.
//
// Rules for bodies:
// - A processor fault leaves the body by a jump: destructors of the body's frames do not run. Hold
//   nothing there whose release matters (a lock guard, a counter of blocks in progress, an
//   allocation); take it outside the guarded call so that it is released on both paths:
//
//       instance.blocksInFlight.fetch_add(1);
//       shield::guarded(shield::kProcessReplacing, [&] { renderBlock(...); }, [&] { passThrough(...); });
//       instance.blocksInFlight.fetch_sub(1);
//
//   The floating-point modes (MXCSR and the x87 control word) and the signal mask are put back as
//   they were when the guarded call began, so a flush-to-zero scope inside the body is undone
//   too. Language exceptions do unwind, with their destructors.
// - The fallback runs outside the guard, after the record is written: it must not fault.
// - After a stack overflow the thread is caught again on its next overflow; on Linux there is no
//   guard page to restore (the handler runs on an alternate stack), so every entry, getParameter
//   included, recovers the same way.
// - Guards nest; a fault returns to the innermost one.
//
// Costs: no system call and no allocation per call once a thread has made its first guarded call.

namespace shield {

/// Component names written into the log, one per guarded entry.
inline constexpr const char* kDispatcher = "VSTDispatcher";
inline constexpr const char* kGetParameter = "VSTGetParameter";
inline constexpr const char* kSetParameter = "VSTSetParameter";
inline constexpr const char* kProcessReplacing = "VSTProcessReplacing";
inline constexpr const char* kEditorWndProc = "EditorWndProc";

/// What stopped a guarded body; a fallback may take it as its argument.
using Fault = platform::FaultInfo;

namespace detail {

template <class Body, class Result>
struct GuardedCall {
    Body* body;
    Result* result;

    static void run(void* context) {
        auto& call = *static_cast<GuardedCall*>(context);
        if constexpr (std::is_void_v<Result>) {
            (*call.body)();
        } else {
            *call.result = (*call.body)();
        }
    }
};

template <class Fallback>
decltype(auto) recover(Fallback& fallback, const Fault& fault) {
    if constexpr (std::is_invocable_v<Fallback&, const Fault&>) {
        return fallback(fault);
    } else {
        return fallback();
    }
}

}  // namespace detail

/// Runs `body()` inside the shield. Returns the body's value; after a fault, logs it under
/// `component` (null logs "Unknown") and returns what `onFault()` (or `onFault(const Fault&)`)
/// returns, converted to the body's type. The body's result type must be void or trivially
/// copyable (the entries return integers, floats and pointers). Any thread.
template <class Body, class Fallback>
auto guarded(const char* component, Body&& body, Fallback&& onFault) -> std::invoke_result_t<Body&> {
    using Result = std::invoke_result_t<Body&>;
    static_assert(std::is_void_v<Result> || std::is_trivially_copyable_v<Result>,
                  "a guarded body returns void or a trivially copyable value");
    Fault fault;
    if constexpr (std::is_void_v<Result>) {
        detail::GuardedCall<std::remove_reference_t<Body>, void> call{&body, nullptr};
        if (platform::runTrapped(&decltype(call)::run, &call, fault)) return;
        logFault(component, &fault);
        detail::recover(onFault, fault);
    } else {
        Result result{};
        detail::GuardedCall<std::remove_reference_t<Body>, Result> call{&body, &result};
        if (platform::runTrapped(&decltype(call)::run, &call, fault)) return result;
        logFault(component, &fault);
        return static_cast<Result>(detail::recover(onFault, fault));
    }
}

}  // namespace shield
