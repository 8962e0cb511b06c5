#pragma once
// The fonts the editor's text formats ask for. Families, first choice first: the designed face,
// then close metric stand-ins, then the generic family; both canvases take the first family of a
// list that the machine has (fontconfig on Linux, the system font collection on Windows). Weights
// and sizes are held to what fonts offer.

namespace platform {

inline constexpr const char* kSansFamilyList = "Segoe UI,Open Sans,Noto Sans,DejaVu Sans,Noto Sans Symbols2,sans-serif";
inline constexpr const char* kMonoFamilyList = "Consolas,Noto Sans Mono,DejaVu Sans Mono,monospace";

/// A weight within 100..900: others would only confuse the font match.
constexpr int clampedFontWeight(int weight) { return weight < 100 ? 100 : weight > 900 ? 900 : weight; }

/// A size a text engine can take: at least a tenth of a pixel, at most a few hundred.
constexpr float clampedFontSizePx(float sizePx) {
    if (!(sizePx >= 0.1f)) return 0.1f;
    return sizePx > 500.0f ? 500.0f : sizePx;
}

}  // namespace platform
