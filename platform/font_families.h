#pragma once
// The families the editor's text asks for, in order of preference: the maker's faces first, then
// close metric stand-ins that Debian packages (fonts-open-sans, fonts-noto-core,
// fonts-dejavu-core), the last for symbols the others lack. Each platform's text takes the first
// of a list that the machine has (or hands the whole list to its font matcher).

#include <array>
#include <string_view>

namespace platform {

inline constexpr std::array<std::string_view, 5> kSansSerifFamilies{"Segoe UI", "Open Sans", "Noto Sans",
                                                                    "DejaVu Sans", "Noto Sans Symbols2"};
inline constexpr std::array<std::string_view, 3> kMonospaceFamilies{"Consolas", "Noto Sans Mono",
                                                                    "DejaVu Sans Mono"};

}  // namespace platform
