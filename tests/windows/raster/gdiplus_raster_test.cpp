// The raster drawing context on GDI+ beyond what the shared suites probe: when GDI+ runs, which
// family stands in for a missing one under Wine, PNG files, and the update panel painted through it.

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "editor/gdiplus/text_cache.h"
#include "platform/font_families.h"
#include "platform/raster_context.h"
#include "platform/windows/gdiplus_session.h"
#include "update/update_panel_painter.h"

namespace {

using namespace platform;

// Pixels that differ from the colour, within a rectangle.
int pixelsOtherThan(const RasterBitmap& bitmap, Argb colour, const RasterRect& r) {
    // The right and bottom edges are excluded: {0, 0, 120, 30} visits the 3600 pixels of a 120 by
    // 30 bitmap. A width or height of zero gives 0. Nothing is clipped here, so callers pass
    // rectangles that lie inside the bitmap.
    int count = 0;
    for (int y = r.y; y < r.y + r.height; ++y)
        for (int x = r.x; x < r.x + r.width; ++x) count += bitmap.pixel(x, y) != colour ? 1 : 0;
    return count;
}

TEST(GdiplusSession, StartsWithTheFirstObjectAndStopsWhenTheLastGoes) {
    editor::gdiplus::TextCache::forThisThread().clear();  // its bitmaps would keep GDI+ running
    // This stops the test at once, since with GDI+ already running the checks below could not show
    // who started it.
    ASSERT_FALSE(windows_impl::gdiplusRunning()) << "no GDI+ object lives before the test";
    {
        auto bitmap = RasterBitmap::create(8, 8);
        ASSERT_TRUE(bitmap);
        EXPECT_TRUE(windows_impl::gdiplusRunning());
        FontHandle font = makeFont("DejaVu Sans", 10.0f, kFontStyleRegular, kUnitPixel);
        ASSERT_TRUE(font);
        // With the bitmap gone the font is the only object left in this scope, so it alone must
        // keep GDI+ running.
        bitmap.reset();
        EXPECT_TRUE(windows_impl::gdiplusRunning()) << "the font still uses it";
    }
    // Leaving the scope released the font, the last object.
    EXPECT_FALSE(windows_impl::gdiplusRunning());
    auto again = RasterBitmap::create(8, 8);
    ASSERT_TRUE(again) << "GDI+ starts again for the next object";
    // Creating an object is not enough proof of a working second start, so a colour is drawn and
    // read back.
    EXPECT_EQ(again->graphics().clear(0xFF102030), kStatusOk);
    EXPECT_EQ(again->pixel(3, 3), 0xFF102030u);
}

TEST(GdiplusFonts, AMissingFamilyFallsBackToTheFirstInstalledOfTheSansSerifList) {
    const std::string& generic = genericSansSerifFamily();
    // The position in the list matters as well as membership, because the loop below checks what
    // stands ahead of it.
    const auto chosen = std::find(kSansSerifFamilies.begin(), kSansSerifFamilies.end(), generic);
    ASSERT_NE(chosen, kSansSerifFamilies.end()) << generic << " is not of the editor's list";
    EXPECT_TRUE(fontFamilyExists(generic));
    // Every family ahead of the chosen one must be missing. If the first entry was chosen, the
    // loop has nothing to check.
    for (auto earlier = kSansSerifFamilies.begin(); earlier != chosen; ++earlier) {
        EXPECT_FALSE(fontFamilyExists(*earlier)) << *earlier << " is installed but was passed over";
    }
    EXPECT_TRUE(fontFamilyExists("dejavu sans")) << "family names match regardless of case";

    // The fallback draws: "Segoe UI" is missing under Wine, and a family GDI+ cannot find would
    // draw nothing at all.
    FontHandle font = makeFont("Segoe UI", 12.0f, kFontStyleBold, kUnitPixel);
    ASSERT_TRUE(font);
    auto bitmap = RasterBitmap::create(120, 30);
    bitmap->graphics().clear(0xFF000000);
    bitmap->graphics().setTextRenderingHint(kTextHintAntiAlias);
    // The rectangle gives only a starting corner; its zero width and height must not keep the text
    // from appearing, which the pixel count below confirms.
    EXPECT_EQ(bitmap->graphics().drawString("VERB VAULT", *font.font, {2, 2, 0, 0}, nullptr,
                                            RasterBrush::solid(0xFFFFFFFF)),
              kStatusOk);
    EXPECT_GT(pixelsOtherThan(*bitmap, 0xFF000000, {0, 0, 120, 30}), 40);
}

TEST(GdiplusBitmap, WritesPngFilesAndReportsAPathItCannotWrite) {
    auto bitmap = RasterBitmap::create(16, 8);
    bitmap->graphics().clear(0x80FF0000);
    // With alpha 0x80, premultiplied memory holds red as 0xFF * 0x80 / 0xFF = 0x80. Reading must
    // divide by alpha again, 0x80 * 0xFF / 0x80, to give back 0xFF.
    EXPECT_EQ(bitmap->pixel(0, 0), 0x80FF0000u) << "straight colours out of premultiplied memory";
    char folder[MAX_PATH] = {};
    // GetTempPathA returns 0 on failure. The path it writes ends in a backslash, so file names are
    // appended to it directly.
    ASSERT_GT(GetTempPathA(MAX_PATH, folder), 0u);
    // The process number keeps test programs that run at the same time from sharing one file.
    const std::string path = std::string(folder) + "nimbra-raster-" + std::to_string(GetCurrentProcessId()) + ".png";
    ASSERT_TRUE(bitmap->writePng(path));
    std::ifstream file(path, std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // Windows refuses to delete a file that is still open in this way, so the stream is closed
    // before the removal. The removal itself comes before the checks, so a failed one leaves no
    // file behind.
    file.close();
    std::remove(path.c_str());
    ASSERT_GE(bytes.size(), 8u);
    // The first byte of a PNG file is not a letter; the name stands in bytes 1 to 3. The size
    // check above keeps this read inside the buffer.
    EXPECT_EQ(std::string(bytes.data() + 1, 3), "PNG");
    EXPECT_FALSE(bitmap->writePng(std::string(folder) + "no such folder\\frame.png"));
    EXPECT_FALSE(bitmap->writePng(""));
}

TEST(GdiplusUpdatePanel, PaintsEveryStateWithoutAFailedCall) {
    using namespace NimbraUpdateShield;
    const PanelFonts fonts = PanelFonts::make();
    ASSERT_TRUE(fonts.complete());
    struct Case {
        int32_t state;
        int32_t hover;
        float scale;
        const char* notes;
    };
    // The scales keep, enlarge and shrink the panel, and only the middle case has notes of its
    // own.
    const Case cases[] = {{0, -1, 1.0f, ""}, {3, 0, 1.5f, "Faster shimmer.\nNew halls."}, {5, 3, 0.65f, ""}};
    for (const Case& c : cases) {
        PanelRecord panel;
        panel.client = ClientSnapshot{"NimbraVerb", "3.6.0", 20261219, "3.7.0", 20270101, "", c.notes, ""};
        panel.shownState = c.state;
        panel.hover = c.hover;
        panel.scale = c.scale;
        auto bitmap = RasterBitmap::create(panelPixelWidth(c.scale), panelPixelHeight(c.scale));
        ASSERT_TRUE(bitmap);
        paintUpdatePanel(bitmap->graphics(), panel, fonts);
        EXPECT_EQ(bitmap->graphics().lastStatus(), kStatusOk) << "state " << c.state;
        // Positions are given for scale 1 and cut to whole pixels after scaling: (23, 22) at 1.5
        // becomes 34.5 and 33, so pixel (34, 33) is read.
        const auto at = [&](float x, float y) {
            return bitmap->pixel(static_cast<int>(x * c.scale), static_cast<int>(y * c.scale));
        };
        EXPECT_EQ(at(10, 60), 0xff080a0fu) << "background";
        EXPECT_EQ(at(400, 30), 0xff10141bu) << "title bar";
        // The expected colour is asked for with the same panel record, as it is not one fixed
        // value of this test.
        EXPECT_EQ(at(23, 22), panelTexts(panel).accent) << "status dot";
        // Scales all four numbers alike: box(36, 12, 200, 20) at 1.5 covers x 54, y 18, width 300
        // and height 30.
        const auto box = [&](float x, float y, float w, float h) {
            return RasterRect{static_cast<int>(x * c.scale), static_cast<int>(y * c.scale),
                              static_cast<int>(w * c.scale), static_cast<int>(h * c.scale)};
        };
        EXPECT_GT(pixelsOtherThan(*bitmap, 0xff10141b, box(36, 12, 200, 20)), 50) << "the title";
        // This holds for the two cases with empty notes too, so the area must show something even
        // then.
        EXPECT_GT(pixelsOtherThan(*bitmap, 0xff06080c, box(30, 158, 300, 14)), 50) << "the notes";
    }
}

}  // namespace
