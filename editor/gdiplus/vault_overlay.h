#pragma once
// The preset vault as the raster frame draws it: categories on the left, up to 13 programs of
// the chosen category on the right, and CLOSE.

#include "editor/gdiplus/raster_paint.h"
#include "editor/vector/preset_vault.h"

namespace editor::gdiplus {

/// The first list row shown: the scroll held within 0..max(count − 13, 0).
int32_t vaultFirstRow(int32_t scroll, int count);

void drawVaultOverlay(RasterContext& g, const vector::VaultModel& vault);

}  // namespace editor::gdiplus
