#pragma once
// Escaping and shortening of the texts that go into reports and pings.

#include <cstddef>
#include <string>
#include <string_view>

namespace diagnostics {

/// The report's escaping of the shield log: `"` → `\"`, `\` → `\\`, line feed → `\n`, tab → two
/// spaces; carriage returns and every other byte below 0x20 or above 0x7E are dropped, printable
/// ASCII is copied.
std::string jsonEscape(std::string_view bytes);

/// The last `count` characters of UTF-8 text (a character is a code point, so a cut never splits
/// one); the whole text when it is no longer.
std::string_view lastCharacters(std::string_view utf8, std::size_t count);

/// The first `count` characters of UTF-8 text, likewise.
std::string_view firstCharacters(std::string_view utf8, std::size_t count);

/// The first `limit` bytes of text escaped by jsonEscape, shortened further by one byte when the
/// cut would split a two-character escape, so the result is still a valid JSON string body.
std::string_view cutEscapedText(std::string_view escaped, std::size_t limit);

}  // namespace diagnostics
