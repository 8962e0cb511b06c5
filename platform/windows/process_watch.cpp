#include "platform/process_watch.h"

#include <thread>

#include "platform/module_pin.h"
#include "platform/windows/process_start.h"

namespace platform {

namespace {

void awaitExit(HANDLE process, const std::function<void(int)>& onExit) {
    DWORD code = static_cast<DWORD>(kNotExecutedStatus);
    if (WaitForSingleObject(process, INFINITE) != WAIT_OBJECT_0 || !GetExitCodeProcess(process, &code))
        code = static_cast<DWORD>(kNotExecutedStatus);
    CloseHandle(process);
    if (onExit) onExit(static_cast<int>(code));
}

}  // namespace

bool startWatchedProcess(const std::vector<std::string>& argv, std::function<void(int status)> onExit) {
    pinOwnModule();  // the watcher runs this code until the program ends, which may be after effClose
    const HANDLE process = startProgram(argv);
    if (process == nullptr) return false;
    try {
        std::thread(awaitExit, process, std::move(onExit)).detach();
    } catch (...) {
        // No thread: nobody hears the status, but the program runs.
        CloseHandle(process);
    }
    return true;
}

}  // namespace platform
