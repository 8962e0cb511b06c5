/*
 * Identifies the calling thread by the kernel's thread id, through the raw system call.
 */
#include "platform/thread.h"

#include <sys/syscall.h>
#include <unistd.h>

namespace platform {

unsigned long currentThreadId() noexcept { return static_cast<unsigned long>(syscall(SYS_gettid)); }

}  // namespace platform
