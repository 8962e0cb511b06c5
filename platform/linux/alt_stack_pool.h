#pragma once
#include <cstddef>

#include "platform/fault_trap.h"

// Alternate signal stacks for threads that enter trapped calls. A pool of them is reserved when
// the library loads, so that a thread's first trapped call (possibly on the audio thread) takes
// one without allocating; only when the pool is exhausted is one mapped for that thread.

namespace platform::detail {

/// Stacks in the load-time pool, and the size of each (usable bytes, a guard page below).
inline constexpr int kPooledAltStacks = 64;
inline constexpr std::size_t kAltStackBytes = 64 * 1024;

/// One thread's alternate stack; `base` is null when the thread has none of ours.
struct AltStack {
    void* base = nullptr;
    std::size_t size = 0;
    int slot = -1;  ///< index in the pool, -1 for a separately mapped stack
};

/// Takes a stack from the pool, or maps a new one. False when neither works. Any thread, lock-free
/// on the pool path.
bool acquireAltStack(AltStack& out) noexcept;

/// Gives a stack back (to the pool, or unmaps it); `stack` is emptied.
void releaseAltStack(AltStack& stack) noexcept;

AltStackUsage altStackUsageNow() noexcept;

}  // namespace platform::detail
