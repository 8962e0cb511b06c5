#pragma once
// Text for the Cairo canvases of one thread: a private Pango font map, its context, and a small
// least-recently-used cache of laid-out texts (making a Pango layout costs far more than drawing
// one).

#include <cairo.h>
#include <pango/pangocairo.h>

#include <memory>
#include <string_view>

#include "platform/text_layouts.h"

namespace platform::linux_impl {

/// Fontconfig family list of a format family.
const char* familyList(FontFamily family);

/// One thread's fonts and text layouts. Thread: the thread that made it, only.
class TextEngine {
public:
    /// Layouts kept; a frame of the editor shows a few hundred distinct texts at most.
    static constexpr size_t kCacheCapacity = 512;

    TextEngine();
    ~TextEngine();
    TextEngine(const TextEngine&) = delete;
    TextEngine& operator=(const TextEngine&) = delete;

    /// False when Pango could not be set up; then nothing draws and extents are zero.
    bool ready() const { return context_ != nullptr; }

    /// Draws text into cr per VectorCanvas::drawText.
    void draw(cairo_t* cr, std::string_view utf8, const Rect& rect, const TextFormat& format, Colour colour,
              TextAlign align);
    TextExtent measure(std::string_view utf8, const TextFormat& format);

    size_t cachedLayouts() const { return layouts_.size(); }

private:
    struct Unref {
        void operator()(PangoLayout* layout) const { g_object_unref(layout); }
    };
    struct Entry {
        std::unique_ptr<PangoLayout, Unref> layout;
        TextExtent extent;
        float originX = 0.0f;  ///< left of the logical box in layout coordinates
        float originY = 0.0f;  ///< top of the logical box in layout coordinates
    };
    Entry* lookup(std::string_view utf8, const TextFormat& format);
    PangoFontDescription* descriptionFor(const TextFormat& format);

    PangoFontMap* fontMap_ = nullptr;
    PangoContext* context_ = nullptr;
    TextLayoutCache<Entry> layouts_{kCacheCapacity};
};

}  // namespace platform::linux_impl
