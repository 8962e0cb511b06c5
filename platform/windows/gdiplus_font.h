#pragma once
// Fonts of the raster drawing context on GDI+.

#include <string>

#include "platform/raster_context.h"
#include "platform/windows/gdiplus_handles.h"
#include "platform/windows/gdiplus_session.h"

namespace platform::windows_impl {

/// A font made by makeFont: what it is, and its GDI+ font.
class GdiplusRasterFont final : public RasterFont {
public:
    GdiplusRasterFont(std::string family, float size, int32_t style, int32_t unit, GdiplusFontHandle font)
        : family_(std::move(family)), size_(size), style_(style), unit_(unit), font_(std::move(font)) {}

    const std::string& family() const override { return family_; }
    float size() const override { return size_; }
    int32_t style() const override { return style_; }
    int32_t unit() const override { return unit_; }
    Gdiplus::GpFont* handle() const { return font_.get(); }

private:
    GdiplusUse use_;  // before the font: released after it
    std::string family_;
    float size_;
    int32_t style_;
    int32_t unit_;
    GdiplusFontHandle font_;
};

}  // namespace platform::windows_impl
