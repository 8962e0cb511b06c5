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

/// A weight within 100..900: others would only confuse the font match.
constexpr int clampedFontWeight(int weight) { return weight < 100 ? 100 : weight > 900 ? 900 : weight; }

/// A size a text engine can take: at least a tenth of a pixel, at most a few hundred.
constexpr float clampedFontSizePx(float sizePx) {
    if (!(sizePx >= 0.1f)) return 0.1f;
    return sizePx > 500.0f ? 500.0f : sizePx;
}

}  // namespace platform
