/*
 * Generates a repeatable list of stars by stepping a wrapping 32-bit sequence from the seed, so
 * the same seed and count give the same stars.
 */
#include "editor/vector/star_field.h"

#include <cstddef>

namespace editor::vector {

namespace {

// A 16-bit field from bits 8..23 of a wrapping 32-bit product, scaled to 0..1.
float unitField(uint32_t value) { return static_cast<float>((value >> 8) & 0xFFFFu) / 65535.0f; }

constexpr uint32_t kStep = 158984081u;
constexpr uint32_t kStepOffset = 1426500812u;  // subtracted

}  // namespace

std::vector<Star> starField(uint32_t seed, int count) {
    std::vector<Star> stars;
    if (count <= 0) return stars;
    stars.reserve(static_cast<std::size_t>(count));
    uint32_t s = seed;
    for (int i = 0; i < count; ++i) {
        Star star;
        // Uses the very product that becomes the next s, so this star's brightness shares its bits
        // with the state the next star starts from.
        star.brightness = unitField(s * kStep - kStepOffset) * 0.44f + 0.16f;
        // Scaling gives x 14..1166, y 224..658 and radius 0.55..1.7.
        star.x = unitField(s * 1664525u + 7271263u) * 1152.0f + 14.0f;
        star.y = unitField(s * 3693737u + 5253426u) * 434.0f + 224.0f;
        star.radius = unitField(s * 4786837u - 3344663u) * 1.15f + 0.55f;
        stars.push_back(star);
        // Advances last, since all four fields above derive from the same s.
        s = s * kStep - kStepOffset;
    }
    return stars;
}

}  // namespace editor::vector
