/*
 * Puts counting wrappers in place of the C allocation functions; each notes the call and passes it
 * on to glibc's own __libc_ entry points. An AllocationScope zeroes and switches on a thread-local
 * counter that the wrappers raise, so allocations on other threads don't show in its count. With
 * NIMBRA_SANITIZE defined nothing is replaced, and available() tells callers that a count of 0
 * means nothing.
 */
#include "tests/support/allocation_counter.h"

#ifndef NIMBRA_SANITIZE
#include <cstdlib>

extern "C" {
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* p, size_t size);
void* __libc_memalign(size_t alignment, size_t size);
void __libc_free(void* p);
}

namespace {
thread_local bool counting = false;
thread_local size_t allocations = 0;
inline void note() {
    if (counting) ++allocations;
}
}  // namespace

// The test executable exports these (ENABLE_EXPORTS), so they also replace the allocator for
// the plug-in library and for libstdc++'s operator new, which calls malloc.
extern "C" {
void* malloc(size_t size) {
    note();
    return __libc_malloc(size);
}
void* calloc(size_t count, size_t size) {
    note();
    return __libc_calloc(count, size);
}
void* realloc(void* p, size_t size) {
    note();
    return __libc_realloc(p, size);
}
int posix_memalign(void** out, size_t alignment, size_t size) {
    note();
    void* p = __libc_memalign(alignment, size);
    // The error number is the return value here, and *out stays untouched on failure.
    if (!p) return 12;  // ENOMEM
    *out = p;
    return 0;
}
void* aligned_alloc(size_t alignment, size_t size) {
    note();
    return __libc_memalign(alignment, size);
}
void free(void* p) { __libc_free(p); }
}

namespace testing_support {
AllocationScope::AllocationScope() {
    // One counter serves the whole thread, so scopes must not nest.
    allocations = 0;
    counting = true;
}
AllocationScope::~AllocationScope() { counting = false; }
size_t AllocationScope::count() const { return allocations; }
bool AllocationScope::available() { return true; }
}  // namespace testing_support

#else
namespace testing_support {
AllocationScope::AllocationScope() {}
AllocationScope::~AllocationScope() {}
size_t AllocationScope::count() const { return 0; }
bool AllocationScope::available() { return false; }
}  // namespace testing_support
#endif
