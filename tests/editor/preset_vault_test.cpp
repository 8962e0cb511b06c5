// The preset vault overlay rendered off-screen: highlights, the scroll bar and its thumb, empty
// rows, and the scroll position held inside the list.
#include <gtest/gtest.h>

#include <array>
#include <memory>

#include "editor/vault_reader.h"
#include "editor/vector/preset_vault.h"
#include "editor/vector/vault_layout.h"
#include "plugin/plugin_instance.h"
#include "presets/factory_preset.h"

namespace {

using namespace editor::vector;

// Channels are returned as signed int so that the tests can add margins and compare without
// unsigned wraparound.
int red(uint32_t argb) { return static_cast<int>((argb >> 16) & 0xFF); }
int green(uint32_t argb) { return static_cast<int>((argb >> 8) & 0xFF); }
int blue(uint32_t argb) { return static_cast<int>(argb & 0xFF); }

// Starts from opaque black, so whatever the overlay leaves uncovered or translucent has a known
// colour beneath it.
std::unique_ptr<platform::OffscreenImage> render(const VaultModel& model) {
    auto image = platform::OffscreenImage::create(1180, 740);
    image->canvas().clear(platform::colour255(0, 0, 0));
    drawPresetVault(image->canvas(), model);
    return image;
}

// The limits sit between the thumb's bright colour and the dark track, so a probe tells the two
// apart without fixing an exact blend.
bool thumbColoured(uint32_t argb) { return green(argb) > 120 && blue(argb) > 160; }

TEST(PresetVaultLayout, AllPresetsGiveA50Point6PixelThumbOverScroll0To99) {
    EXPECT_EQ(vaultListCount(0), 112);
    // Thirteen rows are visible, so the last scroll position is 112 - 13 = 99.
    EXPECT_EQ(vaultScrollLimit(112), 99);
    const VaultThumb top = vaultThumb(112, 0);
    EXPECT_NEAR(top.height, 13.0f / 112.0f * 436.0f, 1e-4f);
    EXPECT_NEAR(top.height, 50.6f, 0.05f);
    EXPECT_FLOAT_EQ(top.top, 108.0f);
    const VaultThumb bottom = vaultThumb(112, 99);
    // The track runs from y 108 to 544, 436 px. At the last position the thumb starts at 544 -
    // 50.6 = 493.4 and must end exactly on the track's end.
    EXPECT_NEAR(bottom.top + bottom.height, 544.0f, 1e-3f);
    // The proportional height would be 13 / 256 * 436 = 22.1 px, so the minimum applies.
    EXPECT_FLOAT_EQ(vaultThumb(256, 0).height, 24.0f) << "never thinner than 24 px";
    EXPECT_EQ(clampVaultScroll(-4, 112), 0);
    EXPECT_EQ(clampVaultScroll(500, 112), 99);
    // Five entries fit into thirteen rows, which leaves 0 as the only valid position.
    EXPECT_EQ(clampVaultScroll(3, 5), 0);
}

TEST(PresetVaultRender, TheThumbCoversItsShareOfTheTrack) {
    VaultModel model;
    auto image = render(model);
    EXPECT_TRUE(thumbColoured(image->pixel(1007, 110)));
    EXPECT_TRUE(thumbColoured(image->pixel(1007, 156)));
    EXPECT_FALSE(thumbColoured(image->pixel(1007, 162))) << "below 108 + 50.6";
    // At scroll 0 the thumb ends near y 158.6, so at y 300 only the track can make x 1007 differ
    // from x 1013 beside it.
    EXPECT_NE(image->pixel(1007, 300), image->pixel(1013, 300)) << "the track is drawn";

    model.scroll = 99;
    auto bottom = render(model);
    // With the thumb starting at 493.4, y 490 lies just above it.
    EXPECT_FALSE(thumbColoured(bottom->pixel(1007, 490)));
    EXPECT_TRUE(thumbColoured(bottom->pixel(1007, 540)));
}

TEST(PresetVaultRender, AShortCategoryHasNoScrollBarAndEmptyRowsBelowIt) {
    VaultModel model;
    model.category = 5;
    ASSERT_EQ(vaultListCount(5), 5);
    auto image = render(model);
    for (int y : {110, 300, 540}) {
        EXPECT_EQ(image->pixel(1007, y), image->pixel(1013, y)) << "no track or thumb at y " << y;
    }
    // Rows are 34 px apart from y 107, and 15 px further down is about the middle, so row 4 is
    // probed at 107 + 136 + 15 = 258. Column 432 lies in the row and 424 beside it.
    const int rowMiddle = [](int r) { return 107 + 34 * r + 15; }(4);
    EXPECT_NE(image->pixel(432, rowMiddle), image->pixel(424, rowMiddle)) << "row 4 holds a preset";
    // Checks the remaining visible rows, 5 to 12; equal colours in both columns mean no row was
    // painted.
    for (int r = 5; r < 13; ++r) {
        const int y = 107 + 34 * r + 15;
        EXPECT_EQ(image->pixel(432, y), image->pixel(424, y)) << "row " << r << " is empty";
    }
}

TEST(PresetVaultRender, TheCurrentProgramAndTheSelectedCategoryAreHighlighted) {
    VaultModel model;
    model.category = 3;
    model.currentProgram = -1;
    std::array<int, kPresetFilterCapacity> rows{};
    // Rows 2 and 3 are both probed below, so the category must hold at least four presets.
    ASSERT_GT(filterPresetsByCategory(3, rows), 3);
    model.currentProgram = rows[2];
    auto image = render(model);

    // The chosen program is third in the filtered list, so its row is probed at 107 + 68 + 15 =
    // 190 and compared with the ordinary row beneath it.
    const uint32_t current = image->pixel(432, 107 + 34 * 2 + 15);
    const uint32_t other = image->pixel(432, 107 + 34 * 3 + 15);
    EXPECT_GT(blue(current), blue(other) + 40) << std::hex << current << " " << other;
    EXPECT_GT(green(current), 50);

    const uint32_t selected = image->pixel(173, 105 + 38 * 3 + 4);
    const uint32_t unselected = image->pixel(173, 105 + 38 * 4 + 4);
    EXPECT_GT(blue(selected), blue(unselected) + 40);
    EXPECT_LT(red(selected), 40);
}

TEST(PresetVaultRender, TheReaderHoldsAStoredScrollInsideTheList) {
    PluginInstance instance(nullptr, nullptr);
    instance.browser.vaultCategory = 0;
    instance.browser.vaultScroll = 500;
    EXPECT_EQ(editor::readVaultModel(instance).scroll, 99);
    // Reading the model also writes the corrected position into the instance, so the reader is not
    // free of side effects.
    EXPECT_EQ(instance.browser.vaultScroll, 99) << "stored back";
    instance.browser.vaultCategory = 5;
    // The 99 stored by the read above is now too far for a list of five, so changing the category
    // alone must bring it back to 0.
    EXPECT_EQ(editor::readVaultModel(instance).scroll, 0);
    instance.currentProgram = 17;
    EXPECT_EQ(editor::readVaultModel(instance).currentProgram, 17);
}

}  // namespace
