#include "platform/linux/alt_stack_pool.h"

#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <mutex>

namespace platform::detail {

namespace {

static_assert(kPooledAltStacks <= 64, "the pool's free map is one 64-bit word");

// The pool: one mapping of kPooledAltStacks × (guard page + stack). The guard page below each stack
// turns an overflow of a signal handler into a fault instead of a write into the neighbour.
struct AltStackPool {
    std::mutex reserveLock;
    std::atomic<char*> base{nullptr};
    std::size_t slotBytes = 0;
    std::size_t guardBytes = 0;
    std::atomic<uint64_t> taken{0};  // bit i set: slot i is in use
    std::atomic<int> extra{0};       // separately mapped stacks alive
};

constinit AltStackPool g_pool;

std::size_t pageBytes() { return static_cast<std::size_t>(sysconf(_SC_PAGESIZE)); }

// Maps `count` stacks, each preceded by a guard page; returns the start of the first guard page.
char* mapStacks(int count, std::size_t guardBytes) {
    const std::size_t slotBytes = guardBytes + kAltStackBytes;
    const std::size_t total = slotBytes * static_cast<std::size_t>(count);
    void* mapping = mmap(nullptr, total, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (mapping == MAP_FAILED) return nullptr;
    char* start = static_cast<char*>(mapping);
    for (int i = 0; i < count; ++i) mprotect(start + slotBytes * static_cast<std::size_t>(i), guardBytes, PROT_NONE);
    return start;
}

char* reservePool() noexcept {
    if (char* base = g_pool.base.load(std::memory_order_acquire)) return base;
    std::lock_guard lock(g_pool.reserveLock);
    if (char* base = g_pool.base.load(std::memory_order_relaxed)) return base;
    g_pool.guardBytes = pageBytes();
    g_pool.slotBytes = g_pool.guardBytes + kAltStackBytes;
    char* base = mapStacks(kPooledAltStacks, g_pool.guardBytes);
    g_pool.base.store(base, std::memory_order_release);
    return base;
}

// Reserved while the library loads, before any host thread can enter a trapped call. The pool is
// never unmapped: threads may still have these stacks installed when the library is finalised.
__attribute__((constructor)) void reservePoolAtLoad() { reservePool(); }

int takeFreeSlot() {
    uint64_t taken = g_pool.taken.load(std::memory_order_relaxed);
    while (taken != ~uint64_t{0}) {
        const int slot = __builtin_ctzll(~taken);
        if (slot >= kPooledAltStacks) return -1;
        if (g_pool.taken.compare_exchange_weak(taken, taken | (uint64_t{1} << slot), std::memory_order_acquire,
                                               std::memory_order_relaxed))
            return slot;
    }
    return -1;
}

}  // namespace

bool acquireAltStack(AltStack& out) noexcept {
    out = AltStack{};
    if (char* base = reservePool()) {
        const int slot = takeFreeSlot();
        if (slot >= 0) {
            out.base = base + g_pool.slotBytes * static_cast<std::size_t>(slot) + g_pool.guardBytes;
            out.size = kAltStackBytes;
            out.slot = slot;
            return true;
        }
    }
    // The pool is exhausted: this thread's first trapped call maps a stack of its own.
    const std::size_t guard = pageBytes();
    char* start = mapStacks(1, guard);
    if (start == nullptr) return false;
    out.base = start + guard;
    out.size = kAltStackBytes;
    out.slot = -1;
    g_pool.extra.fetch_add(1, std::memory_order_relaxed);
    return true;
}

void releaseAltStack(AltStack& stack) noexcept {
    if (stack.base == nullptr) return;
    if (stack.slot >= 0) {
        g_pool.taken.fetch_and(~(uint64_t{1} << stack.slot), std::memory_order_release);
    } else {
        const std::size_t guard = pageBytes();
        munmap(static_cast<char*>(stack.base) - guard, guard + stack.size);
        g_pool.extra.fetch_sub(1, std::memory_order_relaxed);
    }
    stack = AltStack{};
}

AltStackUsage altStackUsageNow() noexcept {
    return AltStackUsage{__builtin_popcountll(g_pool.taken.load(std::memory_order_relaxed)),
                         g_pool.extra.load(std::memory_order_relaxed)};
}

}  // namespace platform::detail
