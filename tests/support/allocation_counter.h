#pragma once
#include <cstddef>

namespace testing_support {

/// Counts heap allocations (malloc, calloc, realloc, operator new — including those made inside a
/// dlopen'ed plug-in) made on the calling thread while a scope is alive. Not available in
/// sanitizer builds, whose runtime owns malloc.
class AllocationScope {
public:
    AllocationScope();
    ~AllocationScope();
    size_t count() const;
    static bool available();
};

}  // namespace testing_support
