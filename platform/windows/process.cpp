#include "platform/process.h"

#include "platform/windows/process_start.h"

namespace platform {

bool startDetachedProcess(const std::vector<std::string>& argv) {
    const HANDLE process = startProgram(argv);
    if (process == nullptr) return false;
    CloseHandle(process);  // nobody waits for it, and Windows leaves nothing behind to reap
    return true;
}

}  // namespace platform
