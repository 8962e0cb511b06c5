#pragma once
// Counting what a loaded module calls of the system, on one thread.
//
// `ImportCounter` rewrites the import address table of a loaded module (an EXE or DLL): every
// slot, of every DLL it imports from, is pointed at a small stub of its own that notes the call
// when it comes from the marked thread and then jumps on to the original function with every
// register and the stack as the caller left them. Everything the module's code calls of the
// system goes through that table, the statically linked C and C++ runtimes included (operator new
// calls msvcrt's malloc there, winpthreads and emulated TLS call kernel32 there). Functions the
// module looks up at run time with GetProcAddress are not seen, but the lookup itself is.
//
// The note itself calls nothing and allocates nothing (it compares the thread's block address
// and bumps an atomic), so it can run on the thread it watches, in a fault handler included.
// The table is put back when the counter is destroyed; no thread may be calling into the module
// then.
#include <windows.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace testing_support {

class ImportCounter;

/// One patched slot of the import address table.
struct ImportedFunction {
    void* original = nullptr;  ///< first: the stubs jump through it
    ImportCounter* owner = nullptr;
    std::atomic<uint64_t> calls{0};  ///< made on the marked thread
    std::string library;             ///< as the table names it, "KERNEL32.dll"
    std::string name;                ///< "malloc", or "#12" for an import by ordinal
};

/// One call made on the marked thread, in order, with the caller's stack pointer (the address of
/// the return address the call pushed).
struct CountedCall {
    const ImportedFunction* function = nullptr;
    uintptr_t stackPointer = 0;
};

class ImportCounter {
public:
    using NameFilter = std::function<bool(std::string_view name)>;

    /// Patches every import of `module` whose name `patchIf` accepts (all when it is empty).
    explicit ImportCounter(HMODULE module, NameFilter patchIf = {});
    ~ImportCounter();
    ImportCounter(const ImportCounter&) = delete;
    ImportCounter& operator=(const ImportCounter&) = delete;

    /// Calls on the calling thread are counted from now on (only one thread at a time is marked).
    void markThisThread();
    void unmark();
    /// Forgets what was counted so far.
    void reset();

    /// Every patched function with its count.
    const std::vector<std::unique_ptr<ImportedFunction>>& functions() const { return functions_; }
    /// The counted calls in order; at most `kLogCapacity` are kept, `calls()` counts them all.
    std::vector<CountedCall> log() const;
    uint64_t calls() const;
    /// Whether the module has delay-loaded imports, which do not go through this table.
    bool hasDelayLoadedImports() const { return delayLoaded_; }

    static constexpr std::size_t kLogCapacity = 1 << 16;

    /// The stubs' note; public for the stubs' assembly entry only.
    static void note(ImportedFunction* function, uintptr_t stackPointer) noexcept;

private:
    void patch(uintptr_t* slot, void* replacement);

    std::vector<std::unique_ptr<ImportedFunction>> functions_;
    std::vector<uintptr_t*> slots_;
    std::unique_ptr<CountedCall[]> log_;
    std::atomic<std::size_t> logLength_{0};
    std::atomic<void*> markedThread_{nullptr};
    unsigned char* stubs_ = nullptr;
    bool delayLoaded_ = false;
};

/// "KERNEL32.dll!EnterCriticalSection x3" for each function of `calls` (or of everything counted)
/// that `allowed` does not accept; empty when none.
std::string describeCalls(const ImportCounter& counter, const std::function<bool(const ImportedFunction&)>& allowed);

}  // namespace testing_support
