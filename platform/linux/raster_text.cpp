/*
 * Makes fonts and Pango layouts for raster drawing. makeFont checks the request, asks the calling
 * thread's engine whether the family is installed, and wraps the chosen name in a font object that
 * owns its Pango description. The engine holds a font map, one context and a list of family names
 * filled on first need. Its layout method retunes that one context on each call, and a layout
 * refers to the context instead of copying it, so use a layout before asking for the next.
 */
#include "platform/linux/raster_text.h"

#include <pango/pangofc-fontmap.h>

#include <algorithm>
#include <cctype>
#include <cmath>

#include "platform/linux/pango_text.h"

namespace platform {

namespace {

// The unsigned char parameter matters: tolower is undefined for the negative values that bytes
// above 127 would give as plain char.
std::string lowerCase(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

}  // namespace

const std::string& genericSansSerifFamily() {
    static const std::string family = linux_impl::familyList(FontFamily::sans);
    return family;
}

bool fontFamilyExists(std::string_view family) {
    if (family.empty()) return false;
    return linux_impl::RasterTextEngine::forThisThread().familyExists(family);
}

FontHandle makeFont(std::string_view family, float size, int32_t style, int32_t unit) {
    FontHandle handle;
    // Checked before the engine is touched, so a bad request gets the same status whether or not
    // Pango works.
    if (!fontRequestValid(size, style, unit)) {
        handle.status = kStatusInvalidParameter;
        return handle;
    }
    linux_impl::RasterTextEngine& engine = linux_impl::RasterTextEngine::forThisThread();
    if (!engine.ready()) {
        handle.status = kStatusFontFamilyNotFound;
        return handle;
    }
    // A family that is not installed falls back to the generic sans-serif family, as the font
    // routine does when the family cannot be created.
    std::string chosen = engine.familyExists(family) ? std::string(family) : genericSansSerifFamily();
    handle.font = std::make_unique<linux_impl::PangoRasterFont>(std::move(chosen), size, style, unit);
    return handle;
}

namespace linux_impl {

PangoRasterFont::PangoRasterFont(std::string family, float size, int32_t style, int32_t unit)
    : family_(std::move(family)), size_(size), style_(style), unit_(unit) {
    description_ = pango_font_description_new();
    pango_font_description_set_family(description_, family_.c_str());
    pango_font_description_set_weight(description_, style == kFontStyleBold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    // An absolute size is in device units and ignores the context's resolution: 16 pixels become
    // 16 * 1024 = 16384 Pango units.
    pango_font_description_set_absolute_size(description_, static_cast<double>(sizePx()) * PANGO_SCALE);
}

PangoRasterFont::~PangoRasterFont() { pango_font_description_free(description_); }

RasterTextEngine& RasterTextEngine::forThisThread() {
    // One font map per thread, released when the thread ends (Pango font maps are not shared
    // between threads).
    thread_local RasterTextEngine engine;
    return engine;
}

RasterTextEngine::RasterTextEngine() {
    fontMap_ = pango_cairo_font_map_new();
    // An early return leaves context_ null, which ready() and layout() test; the destructor
    // releases just what was made.
    if (fontMap_ == nullptr) return;
    context_ = pango_font_map_create_context(fontMap_);
    if (context_ == nullptr) return;
    pango_cairo_context_set_resolution(context_, 96.0);
    pango_context_set_language(context_, pango_language_from_string("en-us"));
}

RasterTextEngine::~RasterTextEngine() {
    if (context_ != nullptr) g_object_unref(context_);
    if (fontMap_ != nullptr) {
        // Shutdown drops the map's cached fonts even if something else still holds a reference to
        // the map, so it must come before our own reference goes.
        pango_fc_font_map_shutdown(PANGO_FC_FONT_MAP(fontMap_));
        g_object_unref(fontMap_);
    }
}

bool RasterTextEngine::familyExists(std::string_view family) {
    if (fontMap_ == nullptr) return false;
    if (!familiesListed_) {
        PangoFontFamily** list = nullptr;
        int count = 0;
        pango_font_map_list_families(fontMap_, &list, &count);
        for (int i = 0; i < count; ++i) families_.push_back(lowerCase(pango_font_family_get_name(list[i])));
        // Only the array is ours to free; the families in it belong to the font map.
        g_free(list);
        // A flag of its own, so that an empty listing is not repeated. Fonts installed later stay
        // unseen by this thread.
        familiesListed_ = true;
    }
    // The generic name is a Fontconfig family list, which need not equal any single installed
    // name, so it is accepted ahead of the search.
    if (lowerCase(family) == lowerCase(genericSansSerifFamily())) return true;
    return std::find(families_.begin(), families_.end(), lowerCase(family)) != families_.end();
}

PangoLayout* RasterTextEngine::layout(cairo_t* cr, std::string_view utf8, const PangoRasterFont& font,
                                      RasterTextHint hint, float wrapWidth, RasterStringAlignment align) {
    if (context_ == nullptr) return nullptr;
    // The hint picks the rasterizer: one bit per pixel, or grey anti-aliasing (there are no
    // sub-pixel colour fringes in an image that may end up anywhere); grid fitting hints outlines
    // and metrics.
    const bool oneBit = hint == kTextHintSingleBitPerPixel || hint == kTextHintSingleBitPerPixelGridFit;
    const bool gridFit = hint == kTextHintSingleBitPerPixelGridFit || hint == kTextHintAntiAliasGridFit ||
                         hint == kTextHintClearTypeGridFit;
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_antialias(options, oneBit ? CAIRO_ANTIALIAS_NONE : CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_hint_style(options, gridFit ? CAIRO_HINT_STYLE_FULL : CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options, gridFit ? CAIRO_HINT_METRICS_ON : CAIRO_HINT_METRICS_OFF);
    pango_cairo_context_set_font_options(context_, options);
    cairo_font_options_destroy(options);
    // Takes over cr's transform and surface options; the options set explicitly above win where
    // both speak. It precedes the layout so that measuring already uses them.
    pango_cairo_update_context(cr, context_);

    PangoLayout* layout = pango_layout_new(context_);
    pango_layout_set_font_description(layout, font.description());
    if (wrapWidth > 0.0f) {
        // Pango widths are in 1/1024 pixel: 100.5 pixels become 102912.
        pango_layout_set_width(layout, static_cast<int>(std::lround(wrapWidth * PANGO_SCALE)));
        pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
        pango_layout_set_alignment(layout, align == kStringAlignmentCenter ? PANGO_ALIGN_CENTER
                                           : align == kStringAlignmentFar  ? PANGO_ALIGN_RIGHT
                                                                           : PANGO_ALIGN_LEFT);
    } else {
        // -1 turns wrapping off. The align argument has no effect on this path.
        pango_layout_set_width(layout, -1);
    }
    // Pango needs valid UTF-8, and the view need not end in a zero; this copy replaces invalid
    // bytes and is terminated, which the -1 length below relies on.
    gchar* valid = g_utf8_make_valid(utf8.data(), static_cast<gssize>(utf8.size()));
    pango_layout_set_text(layout, valid, -1);
    g_free(valid);
    return layout;
}

}  // namespace linux_impl
}  // namespace platform
