#pragma once
// UTF-8 (the plug-in's own strings) to and from UTF-16 (the W functions of Windows), converted at
// the boundary of each call.

#include <string>
#include <string_view>

namespace platform {

/// The UTF-16 form of `utf8`; invalid sequences become U+FFFD.
std::wstring toWide(std::string_view utf8);

/// The UTF-8 form of `wide`; unpaired surrogates become U+FFFD.
std::string toUtf8(std::wstring_view wide);

}  // namespace platform
