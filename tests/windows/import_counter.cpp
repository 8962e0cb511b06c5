/*
 * Redirects a module's import table through generated stubs and counts the calls one marked thread
 * makes. The constructor collects a record and a table slot for each accepted import, writes one
 * stub per record, and only then swaps the slots. A patched call runs its stub, then the shared
 * assembly entry, which reports to `note` and jumps to the original function through the record.
 * `functions_`, `slots_` and the stubs run in parallel: index i means the same import in each, and
 * the destructor relies on that to put the table back.
 */
#include "tests/windows/import_counter.h"

#include <cstring>
#include <stdexcept>

// Has C linkage so that the assembly below can call it by its plain name. The entry pushes five
// registers and reserves 96 bytes, 5 * 8 + 96 = 136, so the address it passes, rsp + 136, is where
// the caller's return address lies. The same sum leaves the stack aligned to 16 for this call.
extern "C" void nimbra_import_note(testing_support::ImportedFunction* function, uintptr_t stackPointer) {
    testing_support::ImportCounter::note(function, stackPointer);
}

// Every stub loads its function's record into r11 and jumps here. The argument registers are
// saved around the note and put back, and the original is entered by a jump, so it sees the
// caller's stack and return address unchanged (the caller's stack arguments included), and an
// unwind through it never meets a frame of ours. r10 and r11 are scratch registers of the
// calling convention that carry no argument.
asm(R"(
    .text
    .p2align 4
    .globl nimbra_import_enter
    .def nimbra_import_enter; .scl 2; .type 32; .endef
    .seh_proc nimbra_import_enter
nimbra_import_enter:
    pushq %rcx
    .seh_pushreg %rcx
    pushq %rdx
    .seh_pushreg %rdx
    pushq %r8
    .seh_pushreg %r8
    pushq %r9
    .seh_pushreg %r9
    pushq %r11
    .seh_pushreg %r11
    subq $96, %rsp
    .seh_stackalloc 96
    .seh_endprologue
    movups %xmm0, 32(%rsp)
    movups %xmm1, 48(%rsp)
    movups %xmm2, 64(%rsp)
    movups %xmm3, 80(%rsp)
    movq %r11, %rcx
    leaq 136(%rsp), %rdx
    callq nimbra_import_note
    movups 32(%rsp), %xmm0
    movups 48(%rsp), %xmm1
    movups 64(%rsp), %xmm2
    movups 80(%rsp), %xmm3
    addq $96, %rsp
    popq %r11
    popq %r9
    popq %r8
    popq %rdx
    popq %rcx
    jmpq *(%r11)
    .seh_endproc
)");

// Declared only so that its address can be written into the stubs. It expects a record in r11, so
// it cannot be called like an ordinary function.
extern "C" void nimbra_import_enter();

namespace testing_support {

namespace {

// The calling thread's own block (its TEB), read without a call. (NtCurrentTeb does the same, but
// GCC 12 takes its gs-relative read for an access out of bounds.)
void* currentThreadBlock() noexcept {
    void* block;
    // This field holds the block's own address, which differs between running threads and so
    // serves as a thread identity.
    asm("movq %%gs:0x30, %0" : "=r"(block));
    return block;
}

// mov r11, imm64; jmp [rip + 0]; the entry's address.
constexpr std::size_t kStubSize = 32;

// The record's address fills bytes 2 to 9, the jump bytes 10 to 15 and the entry's address bytes
// 16 to 23, so 24 of the 32 bytes are used. The jump reads its target from right behind itself,
// and a full 64-bit address reaches the entry wherever the stubs were allocated.
void writeStub(unsigned char* stub, ImportedFunction* function) {
    const auto record = reinterpret_cast<uint64_t>(function);
    const auto entry = reinterpret_cast<uint64_t>(&nimbra_import_enter);
    const unsigned char movR11[] = {0x49, 0xBB};
    const unsigned char jmpRip[] = {0xFF, 0x25, 0x00, 0x00, 0x00, 0x00};
    std::memcpy(stub, movR11, sizeof movR11);
    std::memcpy(stub + 2, &record, sizeof record);
    std::memcpy(stub + 10, jmpRip, sizeof jmpRip);
    std::memcpy(stub + 16, &entry, sizeof entry);
}

// A module handle is the base address of the loaded image, so adding the offset gives the place in
// memory. This does not hold for the raw bytes of a file.
template <class T>
T* at(HMODULE module, DWORD rva) {
    return reinterpret_cast<T*>(reinterpret_cast<unsigned char*>(module) + rva);
}

}  // namespace

ImportCounter::ImportCounter(HMODULE module, NameFilter patchIf) : log_(new CountedCall[kLogCapacity]) {
    const auto* dos = at<IMAGE_DOS_HEADER>(module, 0);
    const auto* nt = at<IMAGE_NT_HEADERS64>(module, static_cast<DWORD>(dos->e_lfanew));
    const IMAGE_DATA_DIRECTORY& imports = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    // Read before the early return below, so that it is also right for a module with no ordinary
    // imports.
    delayLoaded_ = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_DELAY_IMPORT].Size != 0;
    if (imports.Size == 0) return;

    for (auto* d = at<IMAGE_IMPORT_DESCRIPTOR>(module, imports.VirtualAddress); d->Name != 0; ++d) {
        const char* library = at<const char>(module, d->Name);
        // The loader overwrites the `FirstThunk` table with function addresses, so the names are
        // taken from the separate `OriginalFirstThunk` table when there is one. Both tables are
        // walked in step.
        const auto* names = at<IMAGE_THUNK_DATA64>(module, d->OriginalFirstThunk ? d->OriginalFirstThunk : d->FirstThunk);
        auto* slots = at<IMAGE_THUNK_DATA64>(module, d->FirstThunk);
        for (; names->u1.AddressOfData != 0; ++names, ++slots) {
            std::string name = IMAGE_SNAP_BY_ORDINAL64(names->u1.Ordinal)
                                   ? "#" + std::to_string(IMAGE_ORDINAL64(names->u1.Ordinal))
                                   : at<IMAGE_IMPORT_BY_NAME>(module, static_cast<DWORD>(names->u1.AddressOfData))->Name;
            if (patchIf && !patchIf(name)) continue;
            // Allocated one by one because a stub holds the record's address, which must not
            // change when the vector grows.
            auto function = std::make_unique<ImportedFunction>();
            function->original = reinterpret_cast<void*>(slots->u1.Function);
            function->owner = this;
            function->library = library;
            function->name = std::move(name);
            functions_.push_back(std::move(function));
            slots_.push_back(reinterpret_cast<uintptr_t*>(&slots->u1.Function));
        }
    }
    if (functions_.empty()) return;

    const std::size_t bytes = functions_.size() * kStubSize;
    stubs_ = static_cast<unsigned char*>(VirtualAlloc(nullptr, bytes, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
    // No slot has been changed yet, so throwing here leaves the module's table as it was.
    if (!stubs_) throw std::runtime_error("no memory for the import stubs");
    for (std::size_t i = 0; i < functions_.size(); ++i) writeStub(stubs_ + i * kStubSize, functions_[i].get());
    DWORD previous = 0;
    VirtualProtect(stubs_, bytes, PAGE_EXECUTE_READ, &previous);
    FlushInstructionCache(GetCurrentProcess(), stubs_, bytes);
    // Comes last because a slot is live as soon as it is patched. When the module is the one
    // holding this code, the later `VirtualProtect` calls of this very loop may already pass
    // through a stub.
    for (std::size_t i = 0; i < functions_.size(); ++i) patch(slots_[i], stubs_ + i * kStubSize);
}

ImportCounter::~ImportCounter() {
    unmark();
    // Every slot must point at its original again before the stubs are freed, or the next call
    // through it would jump into released memory.
    for (std::size_t i = 0; i < slots_.size(); ++i) patch(slots_[i], functions_[i]->original);
    if (stubs_) VirtualFree(stubs_, 0, MEM_RELEASE);
}

// The table may sit in a read-only section once the loader has filled it.
void ImportCounter::patch(uintptr_t* slot, void* replacement) {
    DWORD previous = 0;
    VirtualProtect(slot, sizeof *slot, PAGE_READWRITE, &previous);
    // An atomic store, so a thread calling through the slot meanwhile reads either the old or the
    // new address, never a mix.
    reinterpret_cast<std::atomic<uintptr_t>*>(slot)->store(reinterpret_cast<uintptr_t>(replacement));
    VirtualProtect(slot, sizeof *slot, previous, &previous);
}

void ImportCounter::markThisThread() { markedThread_.store(currentThreadBlock()); }

void ImportCounter::unmark() { markedThread_.store(nullptr); }

void ImportCounter::reset() {
    for (const auto& function : functions_) function->calls.store(0);
    // The old entries stay in `log_`; with the length at zero they are no longer reported and get
    // overwritten.
    logLength_.store(0);
}

void ImportCounter::note(ImportedFunction* function, uintptr_t stackPointer) noexcept {
    ImportCounter& counter = *function->owner;
    if (counter.markedThread_.load(std::memory_order_relaxed) != currentThreadBlock()) return;
    function->calls.fetch_add(1, std::memory_order_relaxed);
    // The index keeps growing when the log is full. With 65536 places, call 65537 gets index 65536
    // and is counted but not stored, which is why `log` limits the length.
    const std::size_t index = counter.logLength_.fetch_add(1, std::memory_order_relaxed);
    if (index < kLogCapacity) counter.log_[index] = CountedCall{function, stackPointer};
}

std::vector<CountedCall> ImportCounter::log() const {
    const std::size_t length = std::min(logLength_.load(), kLogCapacity);
    return std::vector<CountedCall>(log_.get(), log_.get() + length);
}

uint64_t ImportCounter::calls() const {
    uint64_t total = 0;
    for (const auto& function : functions_) total += function->calls.load();
    return total;
}

std::string describeCalls(const ImportCounter& counter, const std::function<bool(const ImportedFunction&)>& allowed) {
    std::string text;
    for (const auto& function : counter.functions()) {
        const uint64_t calls = function->calls.load();
        if (calls == 0 || allowed(*function)) continue;
        text += function->library + "!" + function->name + " x" + std::to_string(calls) + "\n";
    }
    return text;
}

}  // namespace testing_support
