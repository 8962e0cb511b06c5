#pragma once
// UTF-8 at the boundary of the wide-character (W) Windows APIs.

#include <string>
#include <string_view>

namespace platform::windows_impl {

/// The text as UTF-16; invalid UTF-8 sequences become U+FFFD.
std::wstring widen(std::string_view utf8);

/// The text as UTF-8; unpaired surrogates become U+FFFD.
std::string narrow(std::wstring_view wide);

}  // namespace platform::windows_impl
