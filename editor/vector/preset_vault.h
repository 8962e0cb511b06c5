#pragma once
// The preset vault overlay: category rows on the left, a scrolling list of factory programs on
// the right, drawn last of all while the vault is open.

#include <cstdint>

#include "platform/vector_canvas.h"

namespace editor::vector {

/// What the vault shows: the editor's vault state and the current program.
struct VaultModel {
    int32_t category = 0;  ///< 0 all presets, 1..10
    int32_t scroll = 0;    ///< first visible row of the filtered list
    int32_t hoverCategory = -1;
    int32_t hoverRow = -1;  ///< visible row 0..12
    bool hoverClose = false;
    int32_t currentProgram = 0;
};

/// Number of programs the vault lists for a category (0 for a category no row carries).
int vaultListCount(int32_t category);

/// Draws the whole overlay. The scroll position is held inside the list before use.
void drawPresetVault(platform::VectorCanvas& canvas, const VaultModel& model);

}  // namespace editor::vector
