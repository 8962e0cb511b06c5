#pragma once
// Fonts and text of the raster drawing context on Linux: Pango on a font map of the calling
// thread's own, with font options that follow the GDI+ text rendering hints.

#include <cairo.h>
#include <pango/pangocairo.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/raster_context.h"

namespace platform::linux_impl {

/// A font made by makeFont: what it is, and its Pango description.
class PangoRasterFont final : public RasterFont {
public:
    PangoRasterFont(std::string family, float size, int32_t style, int32_t unit);
    ~PangoRasterFont() override;
    PangoRasterFont(const PangoRasterFont&) = delete;
    PangoRasterFont& operator=(const PangoRasterFont&) = delete;

    const std::string& family() const override { return family_; }
    float size() const override { return size_; }
    int32_t style() const override { return style_; }
    int32_t unit() const override { return unit_; }
    const PangoFontDescription* description() const { return description_; }

private:
    std::string family_;
    float size_;
    int32_t style_;
    int32_t unit_;
    PangoFontDescription* description_ = nullptr;
};

/// One thread's raster text: its font map, a Pango context and the installed family names.
/// Made on a thread's first text call and released when the thread ends.
class RasterTextEngine {
public:
    /// The calling thread's engine.
    static RasterTextEngine& forThisThread();

    RasterTextEngine();
    ~RasterTextEngine();
    RasterTextEngine(const RasterTextEngine&) = delete;
    RasterTextEngine& operator=(const RasterTextEngine&) = delete;

    bool ready() const { return context_ != nullptr; }
    bool familyExists(std::string_view family);

    /// A layout of the text in the font, fitted to cr's transform and the hint, wrapping at
    /// `wrapWidth` pixels when it is positive; null when Pango is not set up. The caller unrefs it.
    PangoLayout* layout(cairo_t* cr, std::string_view utf8, const PangoRasterFont& font, RasterTextHint hint,
                        float wrapWidth, RasterStringAlignment align);

private:
    PangoFontMap* fontMap_ = nullptr;
    PangoContext* context_ = nullptr;
    std::vector<std::string> families_;  // lower case, listed on first need
    bool familiesListed_ = false;
};

}  // namespace platform::linux_impl
