#pragma once
// Small helpers shared by the trap's and the shield's tests.
#include <pthread.h>

#include <cstddef>

#include "platform/fault_trap.h"

namespace trap_helpers {

/// runTrapped around any callable.
template <class F>
bool trap(F&& body, platform::FaultInfo& out) {
    auto call = [&] { body(); };
    using Call = decltype(call);
    return platform::runTrapped([](void* context) { (*static_cast<Call*>(context))(); }, &call, out);
}

/// Runs `body` on a new thread with a stack of `stackBytes`, and waits for it.
template <class F>
void onThreadWithStack(std::size_t stackBytes, F body) {
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setstacksize(&attributes, stackBytes);
    pthread_t thread;
    pthread_create(
        &thread, &attributes,
        [](void* context) -> void* {
            (*static_cast<F*>(context))();
            return nullptr;
        },
        &body);
    pthread_attr_destroy(&attributes);
    pthread_join(thread, nullptr);
}

}  // namespace trap_helpers
