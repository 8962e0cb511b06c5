/*
 * Gives the calling thread's id as Windows numbers it.
 */
#include "platform/thread.h"

#include <windows.h>

namespace platform {

unsigned long currentThreadId() noexcept { return GetCurrentThreadId(); }

}  // namespace platform
