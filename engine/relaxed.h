#pragma once
// A value shared between threads without a lock: a relaxed atomic that reads and writes like a
// plain field. On x86-64 both directions are ordinary loads and stores, so the cost is nil and
// there is no data race; readers may see a mix of old and new values across fields.

#include <atomic>

/// A relaxed atomic with plain-value syntax: `field = x;` stores, `float v = field;` loads.
/// Copying copies the current value (used only while no other thread runs).
template <typename T>
struct Relaxed {
    static_assert(std::atomic<T>::is_always_lock_free, "shared fields must be lock-free");

    std::atomic<T> value;

    constexpr Relaxed() noexcept : value(T{}) {}
    constexpr explicit Relaxed(T initial) noexcept : value(initial) {}
    Relaxed(const Relaxed& other) noexcept : value(other.load()) {}
    Relaxed& operator=(const Relaxed& other) noexcept {
        store(other.load());
        return *this;
    }
    Relaxed& operator=(T v) noexcept {
        store(v);
        return *this;
    }

    T load() const noexcept { return value.load(std::memory_order_relaxed); }
    void store(T v) noexcept { value.store(v, std::memory_order_relaxed); }
    operator T() const noexcept { return load(); }
};
