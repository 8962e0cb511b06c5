/*
 * Paints the preset vault from a VaultModel in layers, back to front. The chosen category is first
 * filtered into an array of program numbers; the list then shows a window of that array starting
 * at the limited scroll position. Row positions on screen and program numbers are separate things
 * throughout: the first place a row and match the hover, the second select the preset and match
 * the current program.
 */
#include "editor/vector/preset_vault.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <string_view>

#include "editor/vector/draw_ops.h"
#include "editor/vector/vault_layout.h"
#include "presets/factory_preset.h"

namespace editor::vector {

using platform::colour255;
using platform::textLabel;
using platform::textSmall;

namespace {

using FilteredRows = std::array<int, kPresetFilterCapacity>;

// A name shows at most 79 characters, what the list's 80-character name buffer holds.
std::string_view shownName(const char* utf8) {
    // A null name is shown as empty text. The result is a view into the caller's string, not a
    // copy.
    const std::string_view name(utf8 ? utf8 : "");
    int codePoints = 0;
    for (size_t i = 0; i < name.size(); ++i) {
        const auto byte = static_cast<unsigned char>(name[i]);
        // Bytes of the form 10xxxxxx continue a UTF-8 character and are not counted. The cut comes
        // at the first byte of the 80th character, so 79 whole characters remain and none is
        // split; 80 ASCII letters are cut at index 79.
        if ((byte & 0xC0) != 0x80 && codePoints++ == 79) return name.substr(0, i);
    }
    return name;
}

void drawFrame(VectorCanvas& canvas) {
    // The shadow lies under the panel, and the header band over the panel's outline.
    canvas.fillRoundedRect(kVaultShadowRect, 10.0f, colour255(3, 5, 9, 0.45f));
    canvas.fillRoundedRect(kVaultPanelRect, 10.0f, colour255(10, 14, 22, 0.97f));
    canvas.strokeRoundedRect(kVaultPanelRect, 10.0f, colour255(74, 148, 198, 0.85f), 1.4f);
    canvas.fillRoundedRect(kVaultHeaderRect, 9.0f, colour255(16, 22, 33, 0.98f));
    canvas.strokeLine({158, 88}, {1022, 88}, colour255(56, 86, 120, 0.5f), 1.0f);

    // The title format receives the number of factory presets; snprintf cuts a longer result to
    // fit the buffer.
    std::array<char, 96> title{};
    std::snprintf(title.data(), title.size(), kVaultTitleFormat, factoryPresetCount());
    drawTextInRect(canvas, title.data(), textLabel, kVaultTitleRect, colour255(162, 224, 248, 1.0f),
                   TextAlign::leading);
}

void drawCloseButton(VectorCanvas& canvas, bool hovered) {
    drawPill(canvas, kVaultCloseRect, 4.5f, hovered ? colour255(32, 48, 72, 0.98f) : colour255(16, 23, 35, 0.96f),
             hovered ? colour255(110, 188, 238, 0.9f) : colour255(64, 90, 124, 0.65f), "CLOSE", textSmall,
             colour255(224, 240, 255, 0.96f), 1.0f);
}

void drawPanes(VectorCanvas& canvas) {
    for (const Rect& pane : {kVaultCategoryPaneRect, kVaultListPaneRect}) {
        canvas.fillRoundedRect(pane, 7.0f, colour255(13, 18, 28, 0.94f));
        canvas.strokeRoundedRect(pane, 7.0f, colour255(48, 70, 98, 0.42f), 1.0f);
    }
}

void drawCategories(VectorCanvas& canvas, const VaultModel& model) {
    for (int c = 0; c < kVaultCategoryRows; ++c) {
        Colour text = colour255(218, 228, 244, 0.92f);
        // Selection is tested before hover, so the selected category keeps its look under the
        // pointer. The row index is also the category number given to the filter.
        if (c == model.category) {
            canvas.fillRoundedRect(vaultCategoryHighlightRect(c), 4.5f, colour255(26, 76, 116, 0.8f));
            text = colour255(162, 224, 248, 1.0f);
        } else if (c == model.hoverCategory) {
            canvas.fillRoundedRect(vaultCategoryHighlightRect(c), 4.5f, colour255(32, 48, 72, 0.48f));
        }
        drawTextInRect(canvas, factoryCategoryLabel(c), textLabel, vaultCategoryTextRect(c), text, TextAlign::leading);
    }
    drawTextInRect(canvas, kVaultHint, textSmall, kVaultHintRect, colour255(116, 136, 162, 0.85f), TextAlign::centred);
}

// r is the row on screen, counted from 0 at the top of the visible list, and program is the
// factory program shown there. Scrolling changes which program a given r shows.
void drawRow(VectorCanvas& canvas, const VaultModel& model, int r, int program) {
    const FactoryPreset& preset = factoryPreset(program);
    const bool current = program == model.currentProgram;
    const Rect highlight = vaultRowHighlightRect(r);
    // The current program keeps its outline and colour even while hovered.
    if (current) {
        canvas.fillRoundedRect(highlight, 4.5f, colour255(22, 76, 114, 0.72f));
        canvas.strokeRoundedRect(highlight, 4.5f, colour255(90, 210, 255, 0.86f), 1.0f);
    } else if (r == model.hoverRow) {
        canvas.fillRoundedRect(highlight, 4.5f, colour255(32, 50, 74, 0.48f));
    } else {
        canvas.fillRoundedRect(highlight, 4.5f, colour255(18, 25, 38, 0.28f));
    }
    drawTextInRect(canvas, shownName(preset.name), textLabel, vaultRowNameRect(r),
                   current ? colour255(162, 224, 248, 1.0f) : colour255(226, 236, 248, 0.94f), TextAlign::leading);

    std::array<char, 96> detail{};
    // The model number indexes the name table, so it is held to 0..15 first; a preset with model
    // 20 would show the last name.
    const int32_t spaceModel = std::clamp<int32_t>(preset.model, 0, 15);
    // A mix of 0.35 is written as 35% Mix.
    std::snprintf(detail.data(), detail.size(), "%s  •  %.0f%% Mix", kVaultModelNames[static_cast<size_t>(spaceModel)],
                  100.0f * preset.mix);
    drawTextInRect(canvas, detail.data(), textSmall, vaultRowDetailRect(r), colour255(130, 150, 178, 0.88f),
                   TextAlign::trailing);
}

void drawList(VectorCanvas& canvas, const VaultModel& model, const FilteredRows& rows, int count) {
    // The limited value is local and the model stays as it was, so the rows and the scroll thumb
    // must both use this one.
    const int32_t scroll = clampVaultScroll(model.scroll, count);
    // Stops at the window's end or the list's end, whichever comes first. With scroll 5, screen
    // row 2 shows rows[7]; entries from count onwards are not results and must not be read.
    for (int r = 0; r < kVaultVisibleRows && scroll + r < count; ++r) {
        drawRow(canvas, model, r, rows[static_cast<size_t>(scroll + r)]);
    }
    // A list that fits the window entirely gets no scroll bar; it appears from one row more than
    // kVaultVisibleRows.
    if (count < kVaultVisibleRows + 1) return;
    canvas.fillRoundedRect(kVaultScrollTrackRect, 2.5f, colour255(26, 36, 52, 0.4f));
    const VaultThumb thumb = vaultThumb(count, scroll);
    canvas.fillRoundedRect({1005.0f, thumb.top, 1010.0f, thumb.top + thumb.height}, 2.5f,
                           colour255(82, 180, 225, 0.82f));
}

}  // namespace

int vaultListCount(int32_t category) {
    // Runs the same filter as the drawing and discards the rows, so both work with the same count
    // for a category.
    FilteredRows rows{};
    return filterPresetsByCategory(category, rows);
}

void drawPresetVault(VectorCanvas& canvas, const VaultModel& model) {
    FilteredRows rows{};
    const int count = filterPresetsByCategory(model.category, rows);
    // The order matters: the panel and pane fills are nearly opaque and would hide the button,
    // categories or rows if painted after them.
    drawFrame(canvas);
    drawCloseButton(canvas, model.hoverClose);
    drawPanes(canvas);
    drawCategories(canvas, model);
    drawList(canvas, model, rows, count);
}

}  // namespace editor::vector
