#pragma once
// The fixed star field of the EQ display background, one pseudo-random sequence per theme.

#include <cstdint>
#include <vector>

namespace editor::vector {

/// One star: position and radius in pixels, brightness 0.16..0.6.
struct Star {
    float x = 0.0f;
    float y = 0.0f;
    float radius = 0.0f;
    float brightness = 0.0f;
};

/// The stars of a theme, in sequence order (`count` of them, from `seed`).
std::vector<Star> starField(uint32_t seed, int count);

}  // namespace editor::vector
