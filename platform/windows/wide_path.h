#pragma once
// A UTF-8 path as the W file functions take it, converted on the stack so that the fault log's
// writes allocate nothing.

#include "platform/files.h"
#include "platform/windows/utf8_wide.h"

namespace platform {

class WidePath {
public:
    explicit WidePath(const char* utf8) noexcept : ok_(toWideInto(utf8, text_, kPathCapacity)) {}
    WidePath(const WidePath&) = delete;
    WidePath& operator=(const WidePath&) = delete;

    /// False when the path is not valid UTF-8 or longer than the path buffers hold (`c_str()` is
    /// then empty, which no file function accepts).
    bool ok() const noexcept { return ok_; }
    const wchar_t* c_str() const noexcept { return text_; }

private:
    wchar_t text_[kPathCapacity];  // UTF-16 never needs more units than UTF-8 has bytes
    bool ok_;
};

}  // namespace platform
