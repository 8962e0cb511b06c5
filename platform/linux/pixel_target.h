#pragma once
// What the rasterisers of this folder draw into, and the colours they take.

namespace platform::linux_impl {

/// Pixels of a premultiplied ARGB32 image that a stroke may change: its memory, its size and the
/// clip, in whole device pixels (right and bottom excluded).
struct PixelTarget {
    unsigned char* data = nullptr;
    int stride = 0;
    int clipLeft = 0;
    int clipTop = 0;
    int clipRight = 0;
    int clipBottom = 0;
};

/// A colour premultiplied by its opacity, each component 0..255.
struct PremultipliedColour {
    float a = 0.0f;
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
};

}  // namespace platform::linux_impl
