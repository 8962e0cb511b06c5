// Text of the GDI+ raster context: GdipDrawString and GdipMeasureString on UTF-16, with the
// string formats kept per graphics.

#include <climits>
#include <cmath>

#include "platform/windows/gdiplus_context.h"
#include "platform/windows/gdiplus_font.h"
#include "platform/windows/utf8_wide.h"

namespace platform::windows_impl {

namespace {

// String formats kept per graphics; the editor uses a handful.
constexpr size_t kKeptFormats = 8;

// NaN and infinities are refused before any layout reaches a GDI+ call.
bool finiteRect(const RasterRectF& r) {
    return std::isfinite(r.x) && std::isfinite(r.y) && std::isfinite(r.width) && std::isfinite(r.height);
}

}  // namespace

// Looks the format up by value and builds it on a miss. The handle stays owned by formats_, and a
// later miss may clear that list, so use the pointer at once and don't keep it. A null format
// gives null, with which GDI+ applies its default layout.
Gdiplus::GpStringFormat* GdiplusRasterContext::formatFor(const RasterStringFormat* format) {
    if (format == nullptr) return nullptr;
    for (const auto& [kept, handle] : formats_) {
        if (kept == *format) return handle.get();
    }
    // A full list is emptied as a whole instead of dropping one entry: with 8 kept, the ninth
    // distinct format leaves a list of 1. Clearing before the new entry goes in keeps the returned
    // handle alive.
    if (formats_.size() >= kKeptFormats) formats_.clear();
    GdiplusStringFormat made;
    Gdiplus::GpStatus status = gp::GdipCreateStringFormat(format->flags, LANG_NEUTRAL, made.out());
    if (status == Gdiplus::Ok) {
        status = gp::GdipSetStringFormatAlign(made.get(), static_cast<Gdiplus::StringAlignment>(format->align));
    }
    // Each step runs only after the one before succeeded, so status holds the first failure.
    if (status == Gdiplus::Ok) {
        status = gp::GdipSetStringFormatLineAlign(made.get(), static_cast<Gdiplus::StringAlignment>(format->lineAlign));
    }
    if (status != Gdiplus::Ok) {
        result(status);
        return nullptr;
    }
    formats_.emplace_back(*format, std::move(made));
    return formats_.back().second.get();
}

namespace {

// What both text calls check first: a finite layout, our own font, text that converts. `status`
// is kStatusOk with an empty `text` when there is nothing to draw or measure.
struct TextCall {
    RasterStatus status = kStatusOk;
    const GdiplusRasterFont* font = nullptr;
    std::wstring text;
};

// The layout is checked first, so a non-finite one fails even with empty text. Empty text succeeds
// and leaves font null, so callers must test text before they touch font.
TextCall prepareText(std::string_view utf8, const RasterFont& font, const RasterRectF& layout) {
    TextCall call;
    if (!finiteRect(layout)) {
        call.status = kStatusInvalidParameter;
    } else if (!utf8.empty()) {
        call.font = dynamic_cast<const GdiplusRasterFont*>(&font);
        call.text = toWide(utf8);
        // The input is not empty here, so empty wide text means the conversion failed. The cast
        // gives null for a font of another implementation, and the INT_MAX limit keeps the
        // callers' casts to INT lossless.
        if (call.font == nullptr || call.text.empty() || call.text.size() > INT_MAX) {
            call.status = kStatusInvalidParameter;
        }
    }
    return call;
}

}  // namespace

RasterStatus GdiplusRasterContext::drawString(std::string_view utf8, const RasterFont& font, const RasterRectF& layout,
                                              const RasterStringFormat* format, const RasterBrush& brush) {
    const TextCall call = prepareText(utf8, font, layout);
    if (call.status != kStatusOk || call.text.empty()) return record(call.status);
    GdiplusBrush gradient;
    Gdiplus::GpStatus status = Gdiplus::Ok;
    Gdiplus::GpBrush* b = brushFor(brush, gradient, status);
    // A null brush is the failure sign; the reason comes back through status.
    if (b == nullptr) return result(status);
    const Gdiplus::GpRectF rect(layout.x, layout.y, layout.width, layout.height);
    return result(gp::GdipDrawString(graphics_.get(), call.text.c_str(), static_cast<INT>(call.text.size()),
                                     call.font->handle(), &rect, formatFor(format), b));
}

RasterStatus GdiplusRasterContext::measureString(std::string_view utf8, const RasterFont& font,
                                                 const RasterRectF& layout, const RasterStringFormat* format,
                                                 RasterRectF& bounds) {
    // Set before the checks, so each early or failed return leaves an empty box at the layout's
    // origin: a layout at (10, 20) gives {10, 20, 0, 0}.
    bounds = RasterRectF{layout.x, layout.y, 0.0f, 0.0f};
    const TextCall call = prepareText(utf8, font, layout);
    if (call.status != kStatusOk || call.text.empty()) return record(call.status);
    const Gdiplus::GpRectF rect(layout.x, layout.y, layout.width, layout.height);
    Gdiplus::GpRectF measured;
    // The two trailing nulls decline the counts of characters fitted and lines filled.
    const Gdiplus::GpStatus status =
        gp::GdipMeasureString(graphics_.get(), call.text.c_str(), static_cast<INT>(call.text.size()),
                              call.font->handle(), &rect, formatFor(format), &measured, nullptr, nullptr);
    if (status == Gdiplus::Ok) bounds = RasterRectF{measured.X, measured.Y, measured.Width, measured.Height};
    return result(status);
}

}  // namespace platform::windows_impl
