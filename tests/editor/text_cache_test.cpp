// The raster frame's text cache: what is cached, what hits, what bypasses it, and its bound.

#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "editor/gdiplus/text_cache.h"

namespace {

using editor::gdiplus::TextCache;
using namespace platform;

// Draws text through the cache onto an off-screen bitmap and judges the result in two ways. The
// cache's size and its hit, miss, direct and clear counters tell which route a draw took, while
// the pixels tell what arrived. Each test starts with an empty cache, a black bitmap and the
// antialiased hint, and changes just the condition it is about.
constexpr Argb kWhite = 0xFFFFFFFF;

class TextCacheTest : public ::testing::Test {
protected:
    TextCacheTest() : bitmap(RasterBitmap::create(400, 100)), font(makeFont("Segoe UI", 8.5f, kFontStyleBold, kUnitPoint)) {
        g().clear(0xFF000000);
        // This hint is needed for caching: under the system default hint a draw goes straight to
        // the bitmap and adds no entry.
        g().setTextRenderingHint(kTextHintAntiAlias);
    }
    RasterContext& g() { return bitmap->graphics(); }
    void draw(std::string_view text, float x, float y, const RasterBrush& brush = RasterBrush::solid(kWhite)) {
        // A box of zero size with no format and no clip test places the text by its point alone.
        editor::gdiplus::drawCachedText(cache, g(), text, font.font.get(), x, y, 0, 0, false, nullptr, &brush);
    }
    // Leftmost column holding text pixels, -1 for none.
    int inkLeft() const {
        // Alpha is masked out because the opaque black background would otherwise count as text.
        for (int x = 0; x < bitmap->width(); ++x)
            for (int y = 0; y < bitmap->height(); ++y)
                if ((bitmap->pixel(x, y) & 0xFFFFFF) != 0) return x;
        return -1;
    }

    TextCache cache;
    std::unique_ptr<RasterBitmap> bitmap;
    FontHandle font;
};

TEST_F(TextCacheTest, QuarterPixelPositionsMakeEntriesWholePixelMovesReuseThem) {
    draw("Decay", 10.0f, 10.0f);
    draw("Decay", 10.25f, 10.0f);
    EXPECT_EQ(cache.size(), 2u);
    // Position 11.0 has the same fraction as 10.0, so it reuses the first entry; 10.25 needed its
    // own.
    draw("Decay", 11.0f, 10.0f);
    EXPECT_EQ(cache.size(), 2u);
    EXPECT_EQ(cache.counters().hits, 1u);
    EXPECT_EQ(cache.counters().misses, 2u);
}

TEST_F(TextCacheTest, BlittedTextLandsWhereDirectTextIsDrawn) {
    auto direct = RasterBitmap::create(400, 100);
    direct->graphics().clear(0xFF000000);
    direct->graphics().setTextRenderingHint(kTextHintAntiAlias);
    direct->graphics().drawString("Decay", *font.font, {37.0f, 20.0f, 0, 0}, nullptr, RasterBrush::solid(kWhite));
    draw("Decay", 12.0f, 20.0f);  // the entry, then blitted 25 pixels on through a translation
    // Wiping the first drawing leaves only the blitted text to compare.
    g().clear(0xFF000000);
    g().translateTransform(20.0f, 0.0f);
    // 17 plus the translation of 20 is 37, where the direct text stands. The fraction is still
    // zero, so the entry made at 12 is hit.
    draw("Decay", 17.0f, 20.0f);
    EXPECT_EQ(cache.counters().hits, 1u);
    EXPECT_EQ(g().worldTransform().dx, 20.0f) << "the transform is restored";
    int differing = 0;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 400; ++x)
            if (bitmap->pixel(x, y) != direct->pixel(x, y)) ++differing;
    EXPECT_EQ(differing, 0);
}

TEST_F(TextCacheTest, GradientBrushesGridFitClearTypeAndRotationBypassTheCache) {
    struct Case {
        const char* what;
        RasterTextHint hint;
        bool gradient;
        float rotation;
    };
    for (const Case& c : {Case{"gradient brush", kTextHintAntiAlias, true, 0.0f},
                          Case{"ClearType grid-fit hint", kTextHintClearTypeGridFit, false, 0.0f},
                          Case{"system default hint", kTextHintSystemDefault, false, 0.0f},
                          Case{"rotated transform", kTextHintAntiAlias, false, 15.0f}}) {
        SCOPED_TRACE(c.what);
        // A cache for each case lets the counters be read as absolute numbers.
        TextCache fresh;
        g().clear(0xFF000000);
        // The context outlives each case, so a rotation would otherwise carry over and add up.
        g().resetWorldTransform();
        g().setTextRenderingHint(c.hint);
        g().rotateTransform(c.rotation);
        const RasterBrush brush = c.gradient ? RasterBrush::linear({0, 0}, {0, 20}, kWhite, 0xFF00E5FF)
                                             : RasterBrush::solid(kWhite);
        editor::gdiplus::drawCachedText(fresh, g(), "VERB", font.font.get(), 50, 20, 0, 0, false, nullptr, &brush);
        EXPECT_EQ(fresh.size(), 0u);
        EXPECT_EQ(fresh.counters().direct, 1u);
        EXPECT_GE(inkLeft(), 0) << "drawn all the same";
    }
}

TEST_F(TextCacheTest, TextsLongerThan160CharactersAreNeverCached) {
    draw(std::string(160, 'a'), 0, 0);
    EXPECT_EQ(cache.size(), 1u);
    // The second draw of the same text must go direct again rather than hit: 160 characters is the
    // last length that is kept.
    draw(std::string(161, 'a'), 0, 20);
    draw(std::string(161, 'a'), 0, 20);
    EXPECT_EQ(cache.size(), 1u);
    EXPECT_EQ(cache.counters().direct, 2u);
    // 80 letters and 40 stray bytes count as 120, within the limit, so the text gets an entry.
    draw(std::string(80, 'e') + std::string(40, '\xC3') , 0, 40);  // invalid bytes count one each
    EXPECT_EQ(cache.size(), 2u);
}

TEST_F(TextCacheTest, AMissPastFifteenHundredEntriesEmptiesTheCacheFirst) {
    // The last of these misses finds exactly 1500 entries, which is not yet more than 1500, so it
    // is added without a clear.
    for (int i = 0; i < 1501; ++i) draw(std::to_string(i), 0, 0);
    EXPECT_EQ(cache.size(), 1501u) << "the clear comes on a miss while more than 1500 are held";
    EXPECT_EQ(cache.counters().clears, 0u);
    draw("0", 0, 0);
    EXPECT_EQ(cache.counters().clears, 0u) << "a hit never clears";
    // This miss finds 1501 entries, empties the cache and then stores its own text, leaving one.
    draw("new", 0, 0);
    EXPECT_EQ(cache.counters().clears, 1u);
    EXPECT_EQ(cache.size(), 1u);
}

TEST_F(TextCacheTest, FontsMadeAnewStillHitAndDifferentFontsDoNot) {
    draw("Hall", 5, 5);
    // A new font object with the same family, size, style and unit has to find the old entry, so
    // an entry must not depend on the object's identity.
    font = makeFont("Segoe UI", 8.5f, kFontStyleBold, kUnitPoint);
    draw("Hall", 5, 5);
    EXPECT_EQ(cache.counters().hits, 1u);
    font = makeFont("Segoe UI", 8.5f, kFontStyleRegular, kUnitPoint);
    draw("Hall", 5, 5);
    font = makeFont("Segoe UI", 8.5f, kFontStyleBold, kUnitPixel);
    draw("Hall", 5, 5);
    // One entry each for bold in points, regular in points and bold in pixels.
    EXPECT_EQ(cache.size(), 3u);
    FontHandle missing = makeFont("No Such Family", 8.5f, kFontStyleBold, kUnitPoint);
    ASSERT_TRUE(missing) << "falls back to the generic sans-serif family";
    EXPECT_EQ(missing.font->family(), genericSansSerifFamily());
}

TEST_F(TextCacheTest, ClipTestedTextOutsideTheClipDrawsNothingAndMissingPartsNothing) {
    const RasterRect clip{0, 0, 100, 100};
    g().setClipRegion({&clip, 1});
    const RasterBrush brush = RasterBrush::solid(kWhite);
    // The box starts at x = 200, beyond the clip's right edge at 100. The next three calls lack a
    // font, a brush and any text in turn, and none of the four may leave a pixel or an entry.
    editor::gdiplus::drawCachedText(cache, g(), "FREEZE", font.font.get(), 200, 20, 80, 20, true, nullptr, &brush);
    editor::gdiplus::drawCachedText(cache, g(), "FREEZE", nullptr, 20, 20, 80, 20, true, nullptr, &brush);
    editor::gdiplus::drawCachedText(cache, g(), "FREEZE", font.font.get(), 20, 20, 80, 20, true, nullptr, nullptr);
    editor::gdiplus::drawCachedText(cache, g(), "", font.font.get(), 20, 20, 80, 20, true, nullptr, &brush);
    EXPECT_EQ(inkLeft(), -1);
    EXPECT_EQ(cache.size(), 0u);
    const RasterStringFormat centred{kStringAlignmentCenter, kStringAlignmentCenter, 0};
    editor::gdiplus::drawCachedText(cache, g(), "FREEZE", font.font.get(), 20, 20, 80, 20, true, &centred, &brush);
    EXPECT_EQ(cache.size(), 1u) << "layout text with any alignment is cached when clip-tested";
    // Centred in a box from 20 to 100, the text begins clearly to the right of the box's edge.
    EXPECT_GT(inkLeft(), 25);
}

TEST_F(TextCacheTest, EveryThreadHasItsOwnCache) {
    TextCache* mine = &TextCache::forThisThread();
    TextCache* other = nullptr;
    // The join makes the pointer's value visible here. It is only compared, never followed, as the
    // thread that owned the cache has ended.
    std::thread([&] { other = &TextCache::forThisThread(); }).join();
    EXPECT_NE(mine, other);
}

}  // namespace
