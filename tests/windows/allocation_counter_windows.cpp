// The allocation count on Windows: the test program's own import table is patched for the
// allocator entry points (msvcrt's, which operator new calls too, and the system heap's), and the
// calls of the thread that opened the scope are counted.
#include <windows.h>

#include <algorithm>
#include <memory>
#include <string_view>

#include "tests/support/allocation_counter.h"
#include "tests/windows/import_counter.h"

namespace testing_support {

namespace {

constexpr std::string_view kAllocators[] = {
    "malloc",      "calloc",          "realloc",  "_recalloc",   "_aligned_malloc", "_aligned_realloc",
    "_aligned_offset_malloc", "_strdup", "_wcsdup", "HeapAlloc", "HeapReAlloc", "VirtualAlloc", "LocalAlloc",
    "GlobalAlloc",
};

bool isAllocator(std::string_view name) {
    return std::find(std::begin(kAllocators), std::end(kAllocators), name) != std::end(kAllocators);
}

// The open scope's counter (scopes do not nest).
std::unique_ptr<ImportCounter> openScope;

}  // namespace

AllocationScope::AllocationScope() {
    openScope = std::make_unique<ImportCounter>(GetModuleHandleW(nullptr), isAllocator);
    openScope->markThisThread();
}

AllocationScope::~AllocationScope() { openScope.reset(); }

size_t AllocationScope::count() const { return static_cast<size_t>(openScope->calls()); }

bool AllocationScope::available() { return true; }

}  // namespace testing_support
