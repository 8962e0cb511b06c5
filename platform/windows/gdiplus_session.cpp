#include "platform/windows/gdiplus_session.h"

#include <atomic>
#include <mutex>

#include "platform/windows/gdiplus_handles.h"

namespace platform::windows_impl {

namespace {

std::mutex gSessionMutex;
int gUsers = 0;
bool gRunning = false;
ULONG_PTR gToken = 0;
std::atomic<bool> gModuleDetaching{false};
std::atomic<DWORD> gDetachingThread{0};  // the loader serialises thread detaches

// Runs as a TLS callback on the module's load events. It is placed before the runtime's own
// callbacks (.CRT$XLB and later), which run the thread_local destructors when a thread ends or the
// module unloads: objects those destructors free (the text cache's bitmaps) then see the flag and
// leave GDI+ running instead of calling GdiplusShutdown under the loader lock.
void NTAPI onModuleEvent(PVOID, DWORD reason, PVOID) {
    if (reason == DLL_PROCESS_DETACH) gModuleDetaching.store(true);
    if (reason == DLL_THREAD_DETACH) gDetachingThread.store(GetCurrentThreadId());
}

}  // namespace

extern "C" {
__attribute__((section(".CRT$XLA1"), used)) const PIMAGE_TLS_CALLBACK nimbraGdiplusModuleEvent = onModuleEvent;
}

GdiplusUse::GdiplusUse() {
    std::lock_guard<std::mutex> lock(gSessionMutex);
    if (!gRunning) {
        // No background thread: the plug-in decodes no images and needs no display-change
        // notifications (a cached bitmap that fails to draw falls back to its plain bitmap), and
        // without the thread a session left running at unload holds no code of an unloaded DLL.
        Gdiplus::GdiplusStartupInput input;
        input.GdiplusVersion = 1;
        input.SuppressBackgroundThread = TRUE;
        input.SuppressExternalCodecs = TRUE;
        Gdiplus::GdiplusStartupOutput output{};
        if (Gdiplus::GdiplusStartup(&gToken, &input, &output) != Gdiplus::Ok) return;
        gRunning = true;
    }
    ++gUsers;
    started_ = true;
}

GdiplusUse::~GdiplusUse() {
    if (!started_) return;
    std::lock_guard<std::mutex> lock(gSessionMutex);
    if (--gUsers > 0 || gModuleDetaching.load() ||
        gDetachingThread.load() == GetCurrentThreadId()) return;
    Gdiplus::GdiplusShutdown(gToken);
    gRunning = false;
}

bool gdiplusRunning() {
    std::lock_guard<std::mutex> lock(gSessionMutex);
    return gRunning;
}

}  // namespace platform::windows_impl
