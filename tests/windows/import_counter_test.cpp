// The import counter behind the Windows proofs: it sees the calls of the marked thread only, the
// patched calls still get their arguments and give their results, and the table is put back.
#include <windows.h>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <thread>

#include "tests/support/allocation_counter.h"
#include "tests/windows/import_counter.h"

namespace {

using testing_support::ImportCounter;

// Kept out of the optimiser's reach, so that every call goes through the table.
[[gnu::noinline]] void* allocate(std::size_t bytes) { return ::operator new(bytes); }
[[gnu::noinline]] void* allocateWithMalloc(std::size_t bytes) { return std::malloc(bytes); }

TEST(AllocationScope, CountsTheScopesThreadOnlyOperatorNewIncluded) {
    std::size_t own = 0;
    std::size_t whileOtherThreadAllocated = 0;
    {
        testing_support::AllocationScope scope;
        std::thread([] { ::operator delete(allocate(64)); }).join();
        whileOtherThreadAllocated = scope.count();
        void* p = allocate(32);
        void* q = allocateWithMalloc(16);
        own = scope.count() - whileOtherThreadAllocated;
        std::free(q);
        ::operator delete(p);
    }
    // Starting the thread allocates on this one too; the thread's own allocation is not counted.
    EXPECT_EQ(own, 2u);
    void* after = allocate(8);
    ::operator delete(after);
}

TEST(ImportCounter, PatchedCallsKeepTheirArgumentsAndResultsAndTheTableIsRestored) {
    HMODULE self = GetModuleHandleW(nullptr);
    const wchar_t expected[] = L"\u00e9t\u00e9 ok";
    wchar_t wide[16] = {};
    double hypot = 0.0;
    uint64_t counted = 0;
    {
        ImportCounter counter(self);
        counter.markThisThread();
        // Six arguments, two of them on the stack; and two in floating-point registers.
        const int n = MultiByteToWideChar(CP_UTF8, 0, "\xc3\xa9t\xc3\xa9 ok", -1, wide, 16);
        hypot = std::hypot(3.0, 4.0);
        counter.unmark();
        EXPECT_EQ(n, 7);
        counted = counter.calls();
        std::string names;
        for (const auto& function : counter.functions())
            if (function->calls.load() > 0) names += function->name + " ";
        EXPECT_NE(names.find("MultiByteToWideChar"), std::string::npos) << names;
    }
    EXPECT_EQ(std::wstring(wide), expected);
    EXPECT_EQ(hypot, 5.0);
    EXPECT_GE(counted, 1u);
    // Put back: a new counter finds the original addresses in the table.
    ImportCounter again(self, [](std::string_view name) { return name == "MultiByteToWideChar"; });
    ASSERT_EQ(again.functions().size(), 1u);
    EXPECT_EQ(again.functions()[0]->original,
              reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "MultiByteToWideChar")));
}

}  // namespace
