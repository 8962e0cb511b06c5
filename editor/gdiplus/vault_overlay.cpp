/*
 * Paints the preset vault from the model it is given, keeping nothing between calls and leaving
 * the model unchanged. The chosen category decides which program indices are gathered, and the
 * clamped scroll decides which of them takes the top row. Backgrounds go down before the text that
 * lies on them.
 */
#include "editor/gdiplus/vault_overlay.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "presets/factory_preset.h"

namespace editor::gdiplus {

namespace {

constexpr Argb kHighlight = 0xE61A4C74;
constexpr Argb kRowText = 0xFFDAE4F4;
constexpr size_t kNameMaxCharacters = 80;

/// The first `count` characters of UTF-8 text.
std::string_view leadingCharacters(std::string_view text, size_t count) {
    size_t characters = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        // Bytes of the form 10xxxxxx continue a character, so only the others count. The cut falls
        // on the first byte after the allowed characters: with count 2, "aéb" is cut at byte 3,
        // before the b and never inside the é.
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80 && characters++ == count) return text.substr(0, i);
    }
    return text;
}

}  // namespace

int32_t vaultFirstRow(int32_t scroll, int count) {
    // With 13 visible rows, 20 matches allow a first row up to 7. With 5 matches the inner max
    // gives 0, which keeps the clamp's bounds in order.
    return std::clamp(scroll, 0, std::max(count - kVaultVisibleRows, 0));
}

void drawVaultOverlay(RasterContext& g, const vector::VaultModel& vault) {
    g.fillRectangle(solid(0xF60A0E16), toRect(kVaultPanelRect));
    g.drawRectangle(pen(0xD24A94C6, 1.5f), toRect(kVaultPanelRect));
    const platform::FontHandle font = makeUiFont(12.0f, platform::kFontStyleBold, platform::kUnitPixel);
    const RasterBrush rowText = solid(kRowText);
    drawTextAt(g, "VERB VAULT // 112 PRESETS", font, kVaultTitlePoint.x, kVaultTitlePoint.y, solid(0xFFA2E0F8));

    for (int i = 0; i < kVaultCategoryRows; ++i) {
        const LayoutRect row = vaultCategoryRect(i);
        if (vault.category == i) g.fillRectangle(solid(kHighlight), toRect(row));
        drawTextAt(g, factoryCategoryLabel(i), font, row.x + 14, row.y + 6, rowText);
    }

    std::array<int, kPresetFilterCapacity> programs{};
    // Holding the count to the array's capacity keeps every index first + j inside `programs`.
    const int count = std::clamp(filterPresetsByCategory(vault.category, programs), 0, kPresetFilterCapacity);
    const int first = vaultFirstRow(vault.scroll, count);
    for (int j = 0; j < kVaultVisibleRows && first + j < count; ++j) {
        const int program = programs[static_cast<size_t>(first + j)];
        // A skipped index leaves its row blank; later programs do not move up.
        if (program < 0 || program >= factoryPresetCount()) continue;
        const LayoutRect row = vaultRowRect(j);
        if (program == vault.currentProgram) g.fillRectangle(solid(kHighlight), toRect(row));
        drawTextAt(g, leadingCharacters(factoryPreset(program).name, kNameMaxCharacters), font, row.x + 18, row.y + 6,
                   rowText);
    }
    drawTextAt(g, "CLOSE", font, kVaultClosePoint.x, kVaultClosePoint.y, rowText);
}

}  // namespace editor::gdiplus
