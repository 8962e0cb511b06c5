#include "editor/gdiplus/text_cache.h"

namespace editor::gdiplus {

struct TextCache::Entry {};

TextCache& TextCache::forThisThread() {
    thread_local TextCache cache;
    return cache;
}

TextCache::TextCache() = default;
TextCache::~TextCache() = default;

void TextCache::clear() { entries_.clear(); }

void drawCachedText(TextCache& cache, platform::RasterContext& context, std::string_view utf8,
                    const platform::RasterFont* font, float x, float y, float width, float height, bool clipTest,
                    const platform::RasterStringFormat* format, const platform::RasterBrush* brush) {
    if (font == nullptr || brush == nullptr || utf8.empty()) return;
    if (clipTest && !context.isVisibleRect({x - 2.0f, y - 2.0f, width + 4.0f, height + 4.0f})) return;
    ++cache.counters_.direct;
    context.drawString(utf8, *font, {x, y, clipTest ? width : 0.0f, clipTest ? height : 0.0f}, format, *brush);
}

}  // namespace editor::gdiplus
