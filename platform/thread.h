#pragma once

namespace platform {

/// The kernel's id of the calling thread (what a debugger or `top -H` shows). Makes a system call.
unsigned long currentThreadId() noexcept;

}  // namespace platform
