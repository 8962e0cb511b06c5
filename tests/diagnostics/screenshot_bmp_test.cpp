#include "diagnostics/screenshot_bmp.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "tests/support/test_environment.h"

namespace {

uint32_t read32(const std::vector<uint8_t>& b, std::size_t at) {
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}
uint32_t read16(const std::vector<uint8_t>& b, std::size_t at) { return b[at] | b[at + 1] << 8; }

TEST(ScreenshotBmp, HeadersAndBottomUpPaddedRows) {
    // 3 × 2: the stride pads 9 bytes to 12.
    platform::FramePixels frame{3, 2, {0x112233, 0x445566, 0x778899, 0xAABBCC, 0xDDEEFF, 0x010203}};
    const std::vector<uint8_t> bmp = diagnostics::encodeBmp24(frame);
    ASSERT_EQ(bmp.size(), 54u + 24u);
    EXPECT_EQ(bmp[0], 'B');
    EXPECT_EQ(bmp[1], 'M');
    const std::pair<std::size_t, uint32_t> fields32[] = {
        {2, 78}, {6, 0}, {10, 54}, {14, 40}, {18, 3}, {22, 2}, {30, 0}, {34, 24}, {38, 0}, {42, 0}, {46, 0}, {50, 0}};
    for (const auto& [offset, value] : fields32) EXPECT_EQ(read32(bmp, offset), value) << "offset " << offset;
    EXPECT_EQ(read16(bmp, 26), 1u);
    EXPECT_EQ(read16(bmp, 28), 24u);
    // The bottom row first, blue green red, then padding.
    const std::vector<uint8_t> pixels(bmp.begin() + 54, bmp.end());
    EXPECT_EQ(pixels, (std::vector<uint8_t>{0xCC, 0xBB, 0xAA, 0xFF, 0xEE, 0xDD, 0x03, 0x02, 0x01, 0, 0, 0,
                                            0x33, 0x22, 0x11, 0x66, 0x55, 0x44, 0x99, 0x88, 0x77, 0, 0, 0}));
}

TEST(ScreenshotBmp, TheEditorSizeNeedsNoPaddingAndAFailedWriteReportsFalse) {
    platform::FramePixels frame{1180, 740, std::vector<uint32_t>(1180 * 740, 0x204060)};
    const auto dir = testing_support::makeTemporaryFolder("nimbra-bmp");
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "shot.bmp").string();
    ASSERT_TRUE(diagnostics::captureScreenshot(frame, path));
    std::vector<uint8_t> bmp;
    {
        std::ifstream in(path, std::ios::binary);
        bmp.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }  // closed: Windows removes no open file
    ASSERT_EQ(bmp.size(), 54u + 1180u * 3u * 740u);
    EXPECT_EQ(read32(bmp, 2), bmp.size());
    EXPECT_EQ(read32(bmp, 34), 1180u * 3u * 740u);
    std::filesystem::remove_all(dir);
    EXPECT_FALSE(diagnostics::captureScreenshot(frame, (dir / "missing-folder" / "shot.bmp").string()));
    EXPECT_FALSE(diagnostics::captureScreenshot(platform::FramePixels{}, path));
}

}  // namespace
