// Structured exception handling behind runTrapped, for a compiler without __try/__except.
//
// The thunk below calls the body under a frame of its own whose language handler is ours. On a
// fault raised inside, the handler records it and unwinds with RtlUnwindEx straight to the
// thunk's resume label, which returns 0: the frames in between are dropped without running their
// destructors, as __except does. A stack overflow leaves too little stack for the frame-based
// dispatch, so a vectored handler takes that one kind while a trapped call is active and resumes
// at the same label on the thunk's own frame (the label restores every callee-saved register
// from the thunk's frame itself); the guard page is put back after the return. Language
// exceptions are caught in C++ inside the thunk.
#include "platform/fault_trap.h"

#include <windows.h>
#include <xmmintrin.h>

#include <atomic>
#include <exception>
#include <mutex>

#include "platform/thread.h"

// <excpt.h> spells the intrinsic as a macro of this name; ours is a namespace.
#undef exception_code

extern "C" {
// Calls function(context) with `frame`'s first word set to the thunk's stack pointer; returns 1
// when the call returned, 0 when it was abandoned at the resume label.
int nimbra_trap_call(void (*function)(void*), void* context, void* frame);
void nimbra_trap_resume();
EXCEPTION_DISPOSITION nimbra_trap_handler(EXCEPTION_RECORD* exception, void* establisherFrame, CONTEXT* context,
                                          DISPATCHER_CONTEXT* dispatch);
}

// Prologue: the eight callee-saved general registers, then xmm6..xmm15 and the callee's shadow
// space (72 + 200 bytes keeps the stack 16-byte aligned). The resume label is the epilogue.
asm(R"(
    .text
    .p2align 4
    .globl nimbra_trap_call
    .def nimbra_trap_call; .scl 2; .type 32; .endef
    .seh_proc nimbra_trap_call
nimbra_trap_call:
    pushq %rbp
    .seh_pushreg %rbp
    pushq %rbx
    .seh_pushreg %rbx
    pushq %rdi
    .seh_pushreg %rdi
    pushq %rsi
    .seh_pushreg %rsi
    pushq %r12
    .seh_pushreg %r12
    pushq %r13
    .seh_pushreg %r13
    pushq %r14
    .seh_pushreg %r14
    pushq %r15
    .seh_pushreg %r15
    subq $200, %rsp
    .seh_stackalloc 200
    movaps %xmm6, 32(%rsp)
    .seh_savexmm %xmm6, 32
    movaps %xmm7, 48(%rsp)
    .seh_savexmm %xmm7, 48
    movaps %xmm8, 64(%rsp)
    .seh_savexmm %xmm8, 64
    movaps %xmm9, 80(%rsp)
    .seh_savexmm %xmm9, 80
    movaps %xmm10, 96(%rsp)
    .seh_savexmm %xmm10, 96
    movaps %xmm11, 112(%rsp)
    .seh_savexmm %xmm11, 112
    movaps %xmm12, 128(%rsp)
    .seh_savexmm %xmm12, 128
    movaps %xmm13, 144(%rsp)
    .seh_savexmm %xmm13, 144
    movaps %xmm14, 160(%rsp)
    .seh_savexmm %xmm14, 160
    movaps %xmm15, 176(%rsp)
    .seh_savexmm %xmm15, 176
    .seh_endprologue
    movq %rsp, (%r8)
    movq %rcx, %rax
    movq %rdx, %rcx
    callq *%rax
    movl $1, %eax
    jmp 1f
    .globl nimbra_trap_resume
nimbra_trap_resume:
    xorl %eax, %eax
1:
    movaps 32(%rsp), %xmm6
    movaps 48(%rsp), %xmm7
    movaps 64(%rsp), %xmm8
    movaps 80(%rsp), %xmm9
    movaps 96(%rsp), %xmm10
    movaps 112(%rsp), %xmm11
    movaps 128(%rsp), %xmm12
    movaps 144(%rsp), %xmm13
    movaps 160(%rsp), %xmm14
    movaps 176(%rsp), %xmm15
    addq $200, %rsp
    popq %r15
    popq %r14
    popq %r13
    popq %r12
    popq %rsi
    popq %rdi
    popq %rbx
    popq %rbp
    retq
    .seh_handler nimbra_trap_handler, @except
    .seh_endproc
)");

namespace platform {

namespace {

// One trapped call, in runTrapped's frame (alive until the thunk has returned).
struct TrapFrame {
    uintptr_t resumeStack;  // first: the thunk writes it
    TrapFrame* outer;
    FaultInfo* out;
    TrappedFunction function;
    void* context;
    bool faulted;
    bool languageException;
    bool stackOverflow;
};

// Per-thread state in system TLS slots, made once when the trap is installed: reading and writing
// them touches only the thread's own block (the compiler's emulated TLS would take a lock and, on
// a thread the C runtime did not start, allocate). Slot reads keep the thread's last error.
DWORD g_innermostSlot = TLS_OUT_OF_INDEXES;
DWORD g_preparedSlot = TLS_OUT_OF_INDEXES;

TrapFrame* innermost() {
    const DWORD lastError = GetLastError();
    auto* frame = static_cast<TrapFrame*>(TlsGetValue(g_innermostSlot));
    SetLastError(lastError);
    return frame;
}

void setInnermost(TrapFrame* frame) { TlsSetValue(g_innermostSlot, frame); }

std::atomic<bool> g_installed{false};
std::mutex g_installLock;

void record(TrapFrame& frame, const EXCEPTION_RECORD& exception) {
    FaultInfo& out = *frame.out;
    out = FaultInfo{};
    out.code = exception.ExceptionCode;
    out.address = reinterpret_cast<uintptr_t>(exception.ExceptionAddress);
    out.threadId = GetCurrentThreadId();
    if ((exception.ExceptionCode == EXCEPTION_ACCESS_VIOLATION || exception.ExceptionCode == EXCEPTION_IN_PAGE_ERROR) &&
        exception.NumberParameters >= 2)
        out.dataAddress = static_cast<uintptr_t>(exception.ExceptionInformation[1]);
    frame.faulted = true;
}

// Faults, warnings (breakpoint, single step) and foreign language exceptions: every code of the
// error or warning severity. Informational and success codes (debug output, thread names, GCC's
// own unwinder) are not ours.
bool isTrappedCode(DWORD code) { return code >= 0x80000000u; }

// The body, with language exceptions caught here so that they never reach the frame handler.
void invokeCatching(void* frameAddress) {
    auto& frame = *static_cast<TrapFrame*>(frameAddress);
    try {
        frame.function(frame.context);
    } catch (...) {
        frame.languageException = true;
    }
}

LONG CALLBACK onStackOverflow(EXCEPTION_POINTERS* pointers) {
    if (pointers->ExceptionRecord->ExceptionCode != EXCEPTION_STACK_OVERFLOW) return EXCEPTION_CONTINUE_SEARCH;
    TrapFrame* frame = innermost();
    if (frame == nullptr) return EXCEPTION_CONTINUE_SEARCH;
    record(*frame, *pointers->ExceptionRecord);
    frame->stackOverflow = true;
    CONTEXT& context = *pointers->ContextRecord;
    context.Rsp = frame->resumeStack;
    context.Rip = reinterpret_cast<DWORD64>(&nimbra_trap_resume);
    return EXCEPTION_CONTINUE_EXECUTION;
}

// After an overflow the stack's guard page is used up, and a second overflow would run past the
// end of the reservation unannounced. The guard goes back where a fresh stack's last one sits:
// one page above the reservation's never-committed bottom page and the thread's guaranteed
// space, which the next overflow's dispatch then runs in. (The C runtime's _resetstkoflw guards
// the page of its own caller's frame instead, which can lie inside the stack in use.)
void rearmStackGuard() {
    ULONG_PTR low = 0;
    ULONG_PTR high = 0;
    GetCurrentThreadStackLimits(&low, &high);
    SYSTEM_INFO system{};
    GetSystemInfo(&system);
    const ULONG_PTR page = system.dwPageSize;
    ULONG guarantee = 0;
    SetThreadStackGuarantee(&guarantee);  // a zero request only reads the current guarantee
    const ULONG_PTR guaranteed = guarantee > 2 * page ? (guarantee + page - 1) / page * page : 2 * page;
    const ULONG_PTR guard = low + page + guaranteed;
    const auto here = reinterpret_cast<ULONG_PTR>(&guard);
    if (guard + 2 * page >= here) return;  // too close to the frames in use
    MEMORY_BASIC_INFORMATION region{};
    if (VirtualQuery(reinterpret_cast<void*>(guard), &region, sizeof region) == 0 || region.State != MEM_COMMIT) return;
    DWORD previous = 0;
    VirtualProtect(reinterpret_cast<void*>(guard), page, PAGE_READWRITE | PAGE_GUARD, &previous);
}

}  // namespace

}  // namespace platform

extern "C" EXCEPTION_DISPOSITION nimbra_trap_handler(EXCEPTION_RECORD* exception, void* establisherFrame,
                                                     CONTEXT* context, DISPATCHER_CONTEXT* dispatch) {
    using namespace platform;
    if ((exception->ExceptionFlags & (EXCEPTION_UNWINDING | EXCEPTION_EXIT_UNWIND)) != 0) return ExceptionContinueSearch;
    if (!isTrappedCode(exception->ExceptionCode)) return ExceptionContinueSearch;
    TrapFrame* frame = innermost();
    if (frame == nullptr || frame->resumeStack != reinterpret_cast<uintptr_t>(establisherFrame))
        return ExceptionContinueSearch;
    record(*frame, *exception);
    RtlUnwindEx(establisherFrame, reinterpret_cast<void*>(&nimbra_trap_resume), exception, nullptr, context,
                dispatch->HistoryTable);
    return ExceptionContinueSearch;  // not reached: RtlUnwindEx does not return
}

namespace platform {

void installFaultTrap() {
    if (g_installed.load(std::memory_order_acquire)) return;
    std::lock_guard lock(g_installLock);
    if (g_installed.load(std::memory_order_relaxed)) return;
    // Load the time-zone data now, so the first fault record does not have to.
    _tzset();
    // The handler stays registered for the life of the process, so the module that holds it must
    // stay loaded too, whatever FreeLibrary calls the host makes (the Linux build's nodelete).
    HMODULE self = nullptr;
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_PIN,
                       reinterpret_cast<LPCWSTR>(&onStackOverflow), &self);
    g_innermostSlot = TlsAlloc();
    g_preparedSlot = TlsAlloc();
    AddVectoredExceptionHandler(1, onStackOverflow);
    g_installed.store(true, std::memory_order_release);
}

namespace {

// Room kept below a stack's guard for dispatching an overflow: the system's own dispatch and
// the handlers of every module with a trap need more than the default two pages.
constexpr ULONG kOverflowGuarantee = 64 * 1024;

bool threadPrepared() {
    if (!g_installed.load(std::memory_order_acquire)) return false;
    const DWORD lastError = GetLastError();
    const bool prepared = TlsGetValue(g_preparedSlot) != nullptr;
    SetLastError(lastError);
    return prepared;
}

// A thread's first trapped call: the only one that makes system calls.
[[gnu::noinline]] void prepareThread() {
    installFaultTrap();
    ULONG guarantee = kOverflowGuarantee;
    SetThreadStackGuarantee(&guarantee);
    // A stack that is committed whole has its one guard page at the very bottom, with too little
    // room below it for the dispatch; ours goes above the guaranteed space from the start.
    rearmStackGuard();
    // The C++ runtime keeps its per-thread exception state in emulated TLS, made at the first use
    // on each thread, with a thread record of winpthreads (events, semaphores, a duplicated
    // handle) for a thread it did not start. Made here, the first language exception caught on
    // this thread (say, on a host's audio thread) no longer allocates or calls the system.
    // (Kept: the function is declared pure, so an unused call would be dropped.)
    volatile int uncaught = std::uncaught_exceptions();
    (void)uncaught;
    TlsSetValue(g_preparedSlot, reinterpret_cast<void*>(1));
}

}  // namespace

bool runTrapped(TrappedFunction function, void* context, FaultInfo& out) {
    if (!threadPrepared()) [[unlikely]]
        prepareThread();
    TrapFrame frame{0, innermost(), &out, function, context, false, false, false};
    const unsigned mxcsr = _mm_getcsr();
    setInnermost(&frame);
    const int returned = nimbra_trap_call(&invokeCatching, &frame, &frame);
    setInnermost(frame.outer);
    if (returned != 0 && !frame.languageException) return true;
    if (frame.languageException) {
        out = FaultInfo{};
        out.code = exception_code::kCppException;
        out.threadId = currentThreadId();
        return false;
    }
    // The body's floating-point mode is not the caller's.
    _mm_setcsr(mxcsr);
    if (frame.stackOverflow) rearmStackGuard();
    return false;
}

uint32_t exceptionCodeForSignal(int, int, bool) noexcept { return exception_code::kUnknown; }

AltStackUsage altStackUsage() noexcept { return AltStackUsage{}; }

}  // namespace platform
