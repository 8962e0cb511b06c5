#pragma once
// The cached text primitive of the raster frame: each distinct piece of text (characters, font,
// colour, layout size, quarter-pixel position, format, hint) is rendered once into a bitmap and
// blitted from then on.
//
// One cache per editor thread, bounded like a single process-wide one would be: every open editor
// paints on its own thread, and a cache of its own needs no lock on the paint path, holds only
// bitmaps made for that thread's graphics and is released when the editor's thread ends.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/raster_context.h"

namespace editor::gdiplus {

/// The text cache. Editor thread: a cache belongs to the thread that uses it.
class TextCache {
public:
    /// Entries held before a miss empties the cache.
    static constexpr size_t kMaxEntries = 1500;
    /// Longest text (UTF-16 code units) that is cached.
    static constexpr size_t kMaxCachedLength = 160;
    /// Largest text bitmap.
    static constexpr int kMaxBitmapWidth = 2048;
    static constexpr int kMaxBitmapHeight = 512;

    /// The calling thread's cache, made on first use and released when the thread ends.
    static TextCache& forThisThread();

    TextCache();
    ~TextCache();
    TextCache(const TextCache&) = delete;
    TextCache& operator=(const TextCache&) = delete;

    /// What the cache has done since it was made (or since resetCounters).
    struct Counters {
        uint64_t hits = 0;      ///< drawn from a cached bitmap
        uint64_t misses = 0;    ///< rendered and stored
        uint64_t direct = 0;    ///< drawn with drawString (not cacheable, or too large)
        uint64_t clears = 0;    ///< times the cache was emptied past its bound
    };
    const Counters& counters() const { return counters_; }
    void resetCounters() { counters_ = Counters{}; }
    size_t size() const { return entries_.size(); }
    /// Releases every entry and its bitmaps.
    void clear();

    struct Entry;

private:
    friend void drawCachedText(TextCache&, platform::RasterContext&, std::string_view, const platform::RasterFont*,
                               float, float, float, float, bool, const platform::RasterStringFormat*,
                               const platform::RasterBrush*);
    std::unordered_multimap<uint64_t, std::unique_ptr<Entry>> entries_;
    Counters counters_;
};

/// Draws one line of UTF-8 text through the cache: in the layout rectangle (x, y, width, height),
/// or at the point (x, y) when width and height are 0. With clipTest set, nothing is drawn when
/// the rectangle grown by 2 pixels each way is outside the context's clip. Nothing is drawn for a
/// missing font or brush or for empty text. Text that cannot be cached (a brush other than solid,
/// the system-default or ClearType grid-fit hint, a transform beyond a translation, more than
/// 160 characters, a bitmap too large) is drawn directly. Editor thread.
void drawCachedText(TextCache& cache, platform::RasterContext& context, std::string_view utf8,
                    const platform::RasterFont* font, float x, float y, float width, float height, bool clipTest,
                    const platform::RasterStringFormat* format, const platform::RasterBrush* brush);

/// drawCachedText through the calling thread's cache.
inline void drawCachedText(platform::RasterContext& context, std::string_view utf8, const platform::RasterFont* font,
                           float x, float y, float width, float height, bool clipTest,
                           const platform::RasterStringFormat* format, const platform::RasterBrush* brush) {
    drawCachedText(TextCache::forThisThread(), context, utf8, font, x, y, width, height, clipTest, format, brush);
}

}  // namespace editor::gdiplus
