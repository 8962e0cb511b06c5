/*
 * Stateless geometry that places nodes through the axis maps, derives the type selector from a
 * node's centre and tests pointer hits.
 */
#include "editor/vector/eq_node_layout.h"

#include <algorithm>
#include <cmath>

#include "editor/vector/eq_maps.h"

namespace editor::vector {

using platform::Point;
using platform::Rect;

float nodeY(float gainDb, int32_t type, float q) {
    switch (type) {
        case 1:  // high-pass
        case 4:  // low-pass
            // Q 0.707 lands on 0 dB and Q 0.15 on about -10.8 dB, while Q 18 gives about 22.5 and
            // is cut to 18.
            return gainToY(std::clamp(16.0f * std::log10(std::clamp(q, 0.15f, 18.0f) / 0.707f), -18.0f, 18.0f));
        case 5:  // notch
            return gainToY(0.0f);
        default:
            return gainToY(gainDb);
    }
}

Point decayNodeCentre(float freqHz, float multiplier) { return {freqToX(freqHz), multToY(multiplier)}; }

Point postNodeCentre(float freqHz, float gainDb, int32_t type, float q) {
    return {freqToX(freqHz), nodeY(gainDb, type, q)};
}

// Q 1 gives 23; Q 0.5 gives 36 and is cut to 30. The 0.1 floor avoids dividing by zero.
float qRingRadius(float q) { return std::clamp(13.0f / std::max(q, 0.1f) + 10.0f, 9.0f, 30.0f); }

Point typeSelectorOrigin(Point node) {
    // Six buttons span 154 pixels, so a left edge of at most 1003 ends at 1157, inside the
    // display's right edge at 1168.
    return {std::clamp(node.x - 78.0f, 22.0f, 1003.0f), node.y > 292.0f ? node.y - 46.0f : node.y + 22.0f};
}

Rect typeButtonRect(Point origin, int i) {
    const float left = origin.x + 26.0f * static_cast<float>(i);
    return {left, origin.y, left + 24.0f, origin.y + 16.0f};
}

bool withinDistance(Point centre, int x, int y, float distance) {
    const float dx = static_cast<float>(x) - centre.x;
    const float dy = static_cast<float>(y) - centre.y;
    return dx * dx + dy * dy <= distance * distance;
}

bool insideRect(const Rect& rect, int x, int y) {
    const float fx = static_cast<float>(x);
    const float fy = static_cast<float>(y);
    return fx >= rect.left && fx <= rect.right && fy >= rect.top && fy <= rect.bottom;
}

}  // namespace editor::vector
