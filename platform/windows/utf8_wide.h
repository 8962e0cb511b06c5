#pragma once
// UTF-8 (the plug-in's own strings) to and from UTF-16 (the W functions of Windows), converted at
// the boundary of each call.

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

/// The UTF-16 form of `utf8`; invalid sequences become U+FFFD.
std::wstring toWide(std::string_view utf8);

/// The UTF-8 form of `wide`; unpaired surrogates become U+FFFD.
std::string toUtf8(std::wstring_view wide);

/// The zero-terminated UTF-8 `utf8` as zero-terminated UTF-16 in `out`, without allocating.
/// False (and `out` empty) when it is not valid UTF-8 or does not fit `capacity` units: a name
/// must never reach the system altered or cut.
bool toWideInto(const char* utf8, wchar_t* out, std::size_t capacity) noexcept;

/// `length` UTF-16 units as zero-terminated UTF-8 in `out`, without allocating. False (and `out`
/// empty) when they are not valid UTF-16 or do not fit `capacity` bytes.
bool toUtf8Into(const wchar_t* wide, std::size_t length, char* out, std::size_t capacity) noexcept;

}  // namespace platform
