/*
 * Lays out, measures and draws single-style text with Pango on cairo. measure and draw both go
 * through lookup, which builds a layout once per text and format and keeps it in layouts_ with its
 * size and origin, so measuring a text first makes drawing it cheap. If the font map or the
 * context cannot be created, lookup gives null, measure returns a default extent and draw does
 * nothing.
 */
#include "platform/linux/pango_text.h"

#include <pango/pangofc-fontmap.h>

#include <string>

#include "platform/font_families.h"

namespace platform::linux_impl {

namespace {

// A family list in fontconfig's form: the names joined by commas, then the generic alias.
template <size_t N>
std::string fontconfigList(const std::array<std::string_view, N>& names, std::string_view generic) {
    // Fontconfig tries the names in order, so the generic alias comes last as the fallback.
    std::string list;
    for (std::string_view name : names) list.append(name).append(",");
    return list.append(generic);
}

}  // namespace

const char* familyList(FontFamily family) {
    // Static, so the pointers handed out stay valid between calls and each list is built once.
    static const std::string sans = fontconfigList(kSansSerifFamilies, "sans-serif");
    static const std::string mono = fontconfigList(kMonospaceFamilies, "monospace");
    return family == FontFamily::mono ? mono.c_str() : sans.c_str();
}

TextEngine::TextEngine() {
    fontMap_ = pango_cairo_font_map_new();
    if (fontMap_ == nullptr) {
        return;
    }
    context_ = pango_font_map_create_context(fontMap_);
    if (context_ == nullptr) {
        return;
    }
    // Grey antialiasing and unhinted metrics: a text measures the same wherever it is drawn, so a
    // cached layout fits every position.
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_SLIGHT);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    pango_cairo_context_set_font_options(context_, options);
    cairo_font_options_destroy(options);
    pango_cairo_context_set_resolution(context_, 96.0);
    // Keeps fractional glyph positions; rounding them would undo the unhinted metrics set above.
    pango_context_set_round_glyph_positions(context_, FALSE);
    PangoLanguage* language = pango_language_from_string("en-us");
    pango_context_set_language(context_, language);
}

TextEngine::~TextEngine() {
    layouts_.clear();  // before the font map goes
    if (context_ != nullptr) {
        g_object_unref(context_);
    }
    if (fontMap_ != nullptr) {
        // Drops the font map's fonts and glyph caches now rather than whenever the last reference
        // would go.
        pango_fc_font_map_shutdown(PANGO_FC_FONT_MAP(fontMap_));
        g_object_unref(fontMap_);
    }
}

// The caller owns the description and must free it.
PangoFontDescription* TextEngine::descriptionFor(const TextFormat& format) {
    PangoFontDescription* description = pango_font_description_from_string("");
    pango_font_description_set_family(description, familyList(format.family));
    pango_font_description_set_weight(description, static_cast<PangoWeight>(clampedFontWeight(format.weight)));
    pango_font_description_set_style(description, PANGO_STYLE_NORMAL);
    pango_font_description_set_stretch(description, PANGO_STRETCH_NORMAL);
    // An absolute size is in device units and ignores the context's resolution; Pango counts in
    // 1/1024 units, so 12 px becomes 12288.
    pango_font_description_set_absolute_size(description,
                                             static_cast<double>(clampedFontSizePx(format.sizePx)) * PANGO_SCALE);
    return description;
}

// Finds or builds the entry for a text; null for empty text or without a context. The entry stays
// owned by layouts_, and measure and draw use the pointer at once without keeping it.
TextEngine::Entry* TextEngine::lookup(std::string_view utf8, const TextFormat& format) {
    if (context_ == nullptr || utf8.empty()) {
        return nullptr;
    }
    std::string key = textLayoutKey(utf8, format);
    if (Entry* found = layouts_.find(key)) {
        return found;
    }

    PangoLayout* layout = pango_layout_new(context_);
    // The layout takes its own copy of the description and, below, of the text, so both are freed
    // right after being set.
    PangoFontDescription* description = descriptionFor(format);
    pango_layout_set_font_description(layout, description);
    pango_font_description_free(description);
    pango_layout_set_width(layout, -1);  // never wrap
    // pango_layout_set_text replaces invalid UTF-8 with replacement characters itself only in newer
    // versions; make it valid first.
    gchar* valid = g_utf8_make_valid(utf8.data(), static_cast<gssize>(utf8.size()));
    pango_layout_set_text(layout, valid, -1);
    g_free(valid);

    PangoRectangle logical;
    // The logical rectangle, unlike the ink one, includes line height and advance, so texts in one
    // format line up whatever their glyphs.
    pango_layout_get_extents(layout, nullptr, &logical);

    // The entry takes over the layout's only reference. Extents arrive in Pango units and are
    // stored in pixels.
    return &layouts_.insert(std::move(key), Entry{std::unique_ptr<PangoLayout, Unref>(layout),
                                                  TextExtent{static_cast<float>(logical.width) / PANGO_SCALE,
                                                             static_cast<float>(logical.height) / PANGO_SCALE},
                                                  static_cast<float>(logical.x) / PANGO_SCALE,
                                                  static_cast<float>(logical.y) / PANGO_SCALE});
}

TextExtent TextEngine::measure(std::string_view utf8, const TextFormat& format) {
    Entry* entry = lookup(utf8, format);
    return entry != nullptr ? entry->extent : TextExtent{};
}

void TextEngine::draw(cairo_t* cr, std::string_view utf8, const Rect& rect, const TextFormat& format, Colour colour,
                      TextAlign align) {
    // The negated comparisons also turn away a rectangle with NaN in it.
    if (!(rect.right > rect.left) || !(rect.bottom > rect.top)) {
        return;
    }
    Entry* entry = lookup(utf8, format);
    if (entry == nullptr) {
        return;
    }
    const Point origin = textBoxOrigin(rect, entry->extent, align);

    // Saved and restored so that the clip and the colour do not leak into later drawing.
    cairo_save(cr);
    cairo_rectangle(cr, rect.left, rect.top, rect.width(), rect.height());
    cairo_clip(cr);
    cairo_set_source_rgba(cr, colour.r, colour.g, colour.b, colour.a);
    // Pango puts the layout's own origin at the current point, so the logical rectangle's offset
    // is taken off: with an origin.x of 20 and an originX of 2, the layout starts at 18 and its
    // box at 20.
    cairo_move_to(cr, origin.x - entry->originX, origin.y - entry->originY);
    pango_cairo_show_layout(cr, entry->layout.get());
    cairo_restore(cr);
}

}  // namespace platform::linux_impl
