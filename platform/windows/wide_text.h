#pragma once
// UTF-8 ↔ UTF-16 at the boundary of the wide-character system calls.

#include <string>
#include <string_view>

namespace platform::windows_impl {

/// UTF-16 of UTF-8 text; invalid sequences become U+FFFD.
std::wstring wideFromUtf8(std::string_view utf8);

}  // namespace platform::windows_impl
