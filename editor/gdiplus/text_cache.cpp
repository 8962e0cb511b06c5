/*
 * Draws a line of text by blitting a bitmap rendered earlier for the same content and look, and
 * renders that bitmap on a miss. drawCachedText first decides whether the text can be cached, then
 * splits its device position into whole pixels and quarter pixels, hashes the text and its drawing
 * settings into a key, and compares the stored fields of the entries under that key. Text that
 * cannot be cached or given a bitmap goes straight to the context under the caller's transform.
 * The cache owns the entries, and a miss past the bound drops them all at once.
 */
#include "editor/gdiplus/text_cache.h"

#include <array>
#include <cmath>
#include <cstring>

namespace editor::gdiplus {

using platform::RasterBrush;
using platform::RasterContext;
using platform::RasterFont;
using platform::RasterStringFormat;

namespace {

constexpr uint64_t kKeySeed = 0x14650FB0739D0383ull;
constexpr uint64_t kKeyPrime = 0x100000001B3ull;
// Largest deviation of the transform's 2 × 2 part from the identity that still counts as a pure
// translation.
constexpr float kTranslationTolerance = 0.0005f;

// One xor and multiply per value, in the FNV manner. The result depends on the order of the folds,
// so the same fields must be folded in the same order for a lookup to find its entry.
uint64_t fold(uint64_t key, uint64_t value) { return (key ^ value) * kKeyPrime; }

// The text as UTF-16 code units (what the cache counts and keys), up to one unit past the cached
// length; invalid UTF-8 becomes U+FFFD.
struct Utf16 {
    std::array<char16_t, TextCache::kMaxCachedLength + 1> units{};
    size_t length = 0;
    bool tooLong = false;
    void push(char16_t unit) {
        // A text of exactly 161 units fills the array without setting tooLong, which is why
        // drawCachedText also compares the length with kMaxCachedLength.
        if (length == units.size()) {
            tooLong = true;
            return;
        }
        units[length++] = unit;
    }
    // The view points into this object and must not outlive it.
    std::u16string_view view() const { return {units.data(), length}; }
};

Utf16 toUtf16(std::string_view utf8) {
    Utf16 out;
    size_t i = 0;
    while (i < utf8.size() && !out.tooLong) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        // The number of continuation bytes comes from the lead byte's high bits; -1 marks a byte
        // that cannot start a sequence, such as a stray continuation byte.
        int extra = lead < 0x80 ? 0 : (lead >> 5) == 0x6 ? 1 : (lead >> 4) == 0xE ? 2 : (lead >> 3) == 0x1E ? 3 : -1;
        uint32_t code = extra == 0 ? lead : extra == 1 ? lead & 0x1Fu : extra == 2 ? lead & 0x0Fu : lead & 0x07u;
        // A multi-byte sequence must end inside the text, so one cut off at the end is invalid and
        // the loop below never reads past the last byte.
        bool valid = extra >= 0 && i + static_cast<size_t>(extra) < utf8.size() + (extra == 0 ? 1 : 0);
        for (int k = 1; valid && k <= extra; ++k) {
            const auto next = static_cast<unsigned char>(utf8[i + static_cast<size_t>(k)]);
            if ((next & 0xC0) != 0x80) {
                valid = false;
                break;
            }
            // Each continuation byte adds six bits: E2 82 AC starts as 0x2, becomes 0x82 and ends
            // as 0x20AC.
            code = (code << 6) | (next & 0x3Fu);
        }
        if (!valid || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
            out.push(0xFFFD);
            // Skipping a single byte lets decoding pick up again at the next valid lead byte, so
            // one broken sequence can yield several U+FFFD.
            ++i;
            continue;
        }
        i += static_cast<size_t>(extra) + 1;
        if (code >= 0x10000) {
            // Code points above the 16-bit range become a surrogate pair: U+1F600 leaves 0xF600,
            // which gives D83D and DE00.
            code -= 0x10000;
            out.push(static_cast<char16_t>(0xD800 + (code >> 10)));
            out.push(static_cast<char16_t>(0xDC00 + (code & 0x3FF)));
        } else {
            out.push(static_cast<char16_t>(code));
        }
    }
    return out;
}

// A font by what it is, so that fonts made anew each frame find their entries again.
uint64_t fontIdentity(const RasterFont& font) {
    uint64_t key = kKeySeed;
    for (unsigned char c : font.family()) key = fold(key, c);
    uint32_t sizeBits = 0;
    const float size = font.size();
    // The size is hashed by its bit pattern, so sizes that differ by a fraction get different
    // keys.
    std::memcpy(&sizeBits, &size, sizeof sizeBits);
    key = fold(key, sizeBits);
    key = fold(key, static_cast<uint32_t>(font.style()));
    return fold(key, static_cast<uint32_t>(font.unit()));
}

bool nearNear(const RasterStringFormat* format) {
    // A null format counts as near-near, matching the zero alignment values used for it in the
    // key.
    return format == nullptr ||
           (format->align == platform::kStringAlignmentNear && format->lineAlign == platform::kStringAlignmentNear);
}

}  // namespace

// Keeps the full set of values behind a key next to the bitmaps, so that a lookup can tell a true
// match from two texts that happen to share a hash.
struct TextCache::Entry {
    std::u16string text;
    std::string fontFamily;
    float fontSize = 0.0f;
    int32_t fontStyle = 0;
    int32_t fontUnit = 0;
    platform::Argb colour = 0;
    int layoutWidth = 0;
    int layoutHeight = 0;
    // Quarter-pixel steps, 0 to 3, of the device position within its pixel.
    int quarterX = 0;
    int quarterY = 0;
    int32_t align = 0;
    int32_t lineAlign = 0;
    int32_t flags = 0;
    int32_t hint = 0;
    size_t length = 0;
    std::unique_ptr<platform::RasterBitmap> bitmap;
    // The faster form for blitting, made from the bitmap; when it is null or fails to draw, the
    // plain bitmap is drawn instead.
    std::unique_ptr<platform::RasterCachedBitmap> cached;
    int bitmapWidth = 0;
    int bitmapHeight = 0;
};

TextCache& TextCache::forThisThread() {
    // One cache per editor thread (see the header); released when the thread ends.
    thread_local TextCache cache;
    return cache;
}

TextCache::TextCache() { entries_.reserve(8); }
// Defined here, where Entry is complete, because destroying the map's unique_ptr values needs the
// full type.
TextCache::~TextCache() = default;

void TextCache::clear() { entries_.clear(); }

void drawCachedText(TextCache& cache, RasterContext& context, std::string_view utf8, const RasterFont* font, float x,
                    float y, float width, float height, bool clipTest, const RasterStringFormat* format,
                    const RasterBrush* brush) {
    if (font == nullptr || brush == nullptr || utf8.empty()) return;
    // Non-finite coordinates would make the integer conversions below undefined, so such text is
    // dropped.
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(width) || !std::isfinite(height)) return;

    const Utf16 text = toUtf16(utf8);
    const platform::RasterMatrix transform = context.worldTransform();
    const int32_t hint = context.textRenderingHint();
    // ClearType blends the colour channels separately against the background, which a transparent
    // bitmap with one alpha per pixel cannot hold, and the system default may resolve to it.
    // Scaling or rotation would need a bitmap of its own, so just translations qualify.
    const bool cacheable = brush->type == platform::kBrushTypeSolidColor &&
                           hint != platform::kTextHintSystemDefault && hint != platform::kTextHintClearTypeGridFit &&
                           transform.isTranslation(kTranslationTolerance) && !text.tooLong &&
                           text.length <= TextCache::kMaxCachedLength;

    // Comes before the direct path, so text outside the clip costs neither a draw nor a counter.
    if (clipTest && !context.isVisibleRect({x - 2.0f, y - 2.0f, width + 4.0f, height + 4.0f})) return;

    auto drawDirect = [&] {
        ++cache.counters_.direct;
        // Without clipTest the width and height are passed as 0, so the text is placed at a point
        // and not laid out in a rectangle.
        context.drawString(utf8, *font, {x, y, clipTest ? width : 0.0f, clipTest ? height : 0.0f}, format, *brush);
    };
    // Text at a point placed by other than near-near alignment would extend left of or above its
    // bitmap's origin and be cut off there: it is drawn directly too.
    if (!cacheable || (!nearNear(format) && (!clipTest || (width == 0.0f && height == 0.0f)))) {
        drawDirect();
        return;
    }

    const float deviceX = x + transform.dx;
    const float deviceY = y + transform.dy;
    const float floorX = std::floor(deviceX);
    const float floorY = std::floor(deviceY);
    // Keeps the conversion to int in range; text placed a million pixels or more away is not
    // drawn.
    if (!(std::fabs(floorX) < 1e6f && std::fabs(floorY) < 1e6f)) return;
    const int px = static_cast<int>(floorX);
    const int py = static_cast<int>(floorY);
    // Taking the floor keeps the fraction in 0 to 1 for negative positions too: -2.3 gives pixel
    // -3 and fraction 0.7, which is quarter 2.
    const int qx = static_cast<int>(4.0f * (deviceX - floorX));
    const int qy = static_cast<int>(4.0f * (deviceY - floorY));
    const float ceilW = clipTest ? std::ceil(width) : 0.0f;
    const float ceilH = clipTest ? std::ceil(height) : 0.0f;
    // The limit lets both sizes fit in 16 bits, so the width shifted by 16 plus the height is
    // unique for each pair in the key.
    if (!(ceilW >= 0.0f && ceilW <= 65535.0f && ceilH >= 0.0f && ceilH <= 65535.0f)) {
        drawDirect();
        return;
    }
    const int layoutW = static_cast<int>(ceilW);
    const int layoutH = static_cast<int>(ceilH);
    const int32_t align = format != nullptr ? format->align : 0;
    const int32_t lineAlign = format != nullptr ? format->lineAlign : 0;
    const int32_t flags = format != nullptr ? format->flags : 0;

    uint64_t key = kKeySeed;
    for (char16_t c : text.view()) key = fold(key, c);
    key = fold(key, fontIdentity(*font));
    key = fold(key, brush->colour);
    key = fold(key, (static_cast<uint64_t>(layoutW) << 16) + static_cast<uint64_t>(layoutH));
    key = fold(key, static_cast<uint64_t>(qy + 16 * qx));
    key = fold(key, static_cast<uint64_t>(hint + 64 * align + 8 * lineAlign));
    key = fold(key, static_cast<uint32_t>(flags));

    TextCache::Entry* entry = nullptr;
    // Different texts may share a 64-bit key, hence the multimap and the comparison of the stored
    // fields below.
    auto [first, last] = cache.entries_.equal_range(key);
    for (auto it = first; it != last; ++it) {
        TextCache::Entry& e = *it->second;
        if (e.fontFamily == font->family() && e.fontSize == font->size() && e.fontStyle == font->style() &&
            e.fontUnit == font->unit() && e.colour == brush->colour && e.layoutWidth == layoutW &&
            e.layoutHeight == layoutH && e.quarterX == qx && e.quarterY == qy && e.align == align &&
            e.lineAlign == lineAlign && e.flags == flags && e.hint == hint && e.length == text.length &&
            e.text == text.view()) {
            entry = &e;
            break;
        }
    }

    if (entry != nullptr) {
        ++cache.counters_.hits;
    } else {
        if (cache.entries_.size() > TextCache::kMaxEntries) {
            // Emptying the whole map frees the entries at once; no pointer into it is held here,
            // since the lookup found nothing.
            cache.entries_.clear();
            ++cache.counters_.clears;
        }
        // The text starts one pixel in plus up to 0.75 for the quarter offset, so three extra
        // pixels leave at least 1.25 on the far side.
        int bitmapW = layoutW + 3;
        int bitmapH = layoutH + 3;
        // Text at a point has no layout size, so its bitmap is sized by measuring; an empty
        // measurement gives size 0 and ends in a direct draw.
        if (layoutW == 0 && layoutH == 0) {
            platform::RasterRectF size;
            context.measureString(utf8, *font, {0, 0, 0, 0}, format, size);
            bitmapW = static_cast<int>(std::ceil(size.width)) + 4;
            bitmapH = static_cast<int>(std::ceil(size.height)) + 4;
            if (size.width <= 0.0f || size.height <= 0.0f) bitmapW = bitmapH = 0;
        }
        if (bitmapW <= 0 || bitmapH <= 0 || bitmapW > TextCache::kMaxBitmapWidth ||
            bitmapH > TextCache::kMaxBitmapHeight) {
            drawDirect();
            return;
        }
        auto stored = std::make_unique<TextCache::Entry>();
        stored->bitmap = platform::RasterBitmap::create(bitmapW, bitmapH);
        if (!stored->bitmap) {
            drawDirect();
            return;
        }
        RasterContext& render = stored->bitmap->graphics();
        render.clear(0x00000000);
        // The bitmap has a context of its own, so the hint and contrast are copied to make the
        // glyphs look as they would on the target.
        render.setTextRenderingHint(context.textRenderingHint());
        render.setTextContrast(context.textContrast());
        // The one-pixel margin leaves room for glyph edges that reach past the origin. Device x
        // 10.6 gives pixel 10 and quarter 2: the text is rendered at 1.5 and blitted at 9, landing
        // at 10.5.
        render.drawString(utf8, *font,
                          {1.0f + static_cast<float>(qx) / 4.0f, 1.0f + static_cast<float>(qy) / 4.0f,
                           static_cast<float>(layoutW), static_cast<float>(layoutH)},
                          format, *brush);
        stored->cached = context.createCachedBitmap(*stored->bitmap);
        stored->text.assign(text.view());
        stored->fontFamily = font->family();
        stored->fontSize = font->size();
        stored->fontStyle = font->style();
        stored->fontUnit = font->unit();
        stored->colour = brush->colour;
        stored->layoutWidth = layoutW;
        stored->layoutHeight = layoutH;
        stored->quarterX = qx;
        stored->quarterY = qy;
        stored->align = align;
        stored->lineAlign = lineAlign;
        stored->flags = flags;
        stored->hint = hint;
        stored->length = text.length;
        stored->bitmapWidth = bitmapW;
        stored->bitmapHeight = bitmapH;
        // Taken before the move into the map; it stays valid because the unique_ptr moves and the
        // entry itself does not.
        entry = stored.get();
        cache.entries_.emplace(key, std::move(stored));
        ++cache.counters_.misses;
    }

    const bool moved = transform.dx != 0.0f || transform.dy != 0.0f;
    // px and py already include the translation, so leaving the transform in place would shift an
    // image drawn through it twice.
    if (moved) context.resetWorldTransform();
    const bool blitted =
        entry->cached != nullptr && context.drawCachedBitmap(*entry->cached, px - 1, py - 1) == platform::kStatusOk;
    if (!blitted) context.drawImage(*entry->bitmap, {px - 1, py - 1, entry->bitmapWidth, entry->bitmapHeight});
    if (moved) context.setWorldTransform(transform);
}

}  // namespace editor::gdiplus
