#pragma once
// Where the EQ display's nodes, Q rings and type selector stand: shared by the drawing and the
// pointer input, so that what is hit is what is drawn.

#include <cstdint>

#include "platform/vector_canvas.h"

namespace editor::vector {

/// Height of a post-EQ node: high- and low-pass show their Q as the gain
/// 16·log10(Q / 0.707) (limited to ±18 dB), a notch sits on 0 dB, the other types at their gain.
float nodeY(float gainDb, int32_t type, float q);

/// Centre of decay node at (frequency, multiplier).
platform::Point decayNodeCentre(float freqHz, float multiplier);

/// Centre of a post-EQ band's node.
platform::Point postNodeCentre(float freqHz, float gainDb, int32_t type, float q);

/// Radius of the Q ring drawn around a selected or dragged node: wide for a low Q, 9..30.
float qRingRadius(float q);

/// Top-left corner of the type selector of a node at `node`: above the node unless the node is
/// near the top of the display, held inside the display horizontally.
platform::Point typeSelectorOrigin(platform::Point node);

/// Button i (0..5, left to right) of a type selector at `origin`.
platform::Rect typeButtonRect(platform::Point origin, int i);

/// True when the pointer (x, y) is at most `distance` pixels from `centre`.
bool withinDistance(platform::Point centre, int x, int y, float distance);

/// True when (x, y) lies in the rectangle, both edges included.
bool insideRect(const platform::Rect& rect, int x, int y);

}  // namespace editor::vector
