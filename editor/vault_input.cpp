/*
 * Applies pointer, wheel and key events to the browser state that the vault is drawn from, and
 * passes program choices on to the VaultPrograms in the context. The press, wheel, hover and key
 * rules first test vaultOpen and return false when it is 0, so the caller can offer the event
 * elsewhere. Opening and closing share one helper, which keeps hover and scroll consistent with
 * the flag. Scroll is stored as the list index of the top visible row and is clamped against the
 * current category's count.
 */
#include "editor/vault_input.h"

#include <array>

#include "editor/vector/eq_node_layout.h"
#include "editor/vector/preset_vault.h"
#include "editor/vector/vault_layout.h"
#include "plugin/key_forwarding.h"
#include "plugin/plugin_instance.h"
#include "plugin/program_opcodes.h"
#include "presets/factory_preset.h"

namespace editor {

using vector::insideRect;
using vector::kVaultPanelRect;

namespace {

// Hover goes back to -1 both ways, so a reopened vault shows no highlight from its last use until
// the pointer moves.
void setVaultOpen(EditorBrowserState& browser, bool open) {
    browser.vaultOpen = open ? 1 : 0;
    browser.hoverVaultCategory = -1;
    browser.hoverVaultRow = -1;
    browser.hoverVaultClose = 0;
    browser.vaultScroll = vector::clampVaultScroll(browser.vaultScroll, vector::vaultListCount(browser.vaultCategory));
}

void pickCategory(EditorBrowserState& browser, int y) {
    const int c = vector::vaultCategoryAt(y);
    if (c < 0 || c >= vector::kVaultCategoryRows) return;
    browser.vaultCategory = c;
    browser.vaultScroll = 0;
}

// Turns a visible row into a program index through the filtered list: with scroll 4 and r = 2 the
// press means rows[6]. A press below the end of a short list does nothing, as when three programs
// match and r is 5.
void pickProgram(VaultInputContext& context, int y) {
    const int r = vector::vaultRowAt(y);
    if (r < 0 || r >= vector::kVaultVisibleRows) return;
    std::array<int, kPresetFilterCapacity> rows{};
    const int count = filterPresetsByCategory(context.browser.vaultCategory, rows);
    const int32_t row = vector::clampVaultScroll(context.browser.vaultScroll, count) + r;
    if (row < count) context.programs.applyProgram(rows[static_cast<size_t>(row)]);
}

template <class T>
bool assign(T& field, T value) {
    if (field == value) return false;
    field = value;
    return true;
}

}  // namespace

// The leading :: reaches the free function; without it the lookup would stop at this member of the
// same name.
void InstanceVaultPrograms::applyProgram(int32_t index) { ::applyProgram(instance_, index); }
void InstanceVaultPrograms::stepProgram(ProgramStep step) { ::stepProgram(instance_, step); }

bool toggleVault(EditorBrowserState& browser) {
    setVaultOpen(browser, browser.vaultOpen == 0);
    return true;
}

bool vaultOwnsPointer(const EditorBrowserState& browser, int x, int y) {
    return browser.vaultOpen != 0 && insideRect(kVaultPanelRect, x, y);
}

bool vaultPress(VaultInputContext& context, int x, int y) {
    EditorBrowserState& browser = context.browser;
    if (browser.vaultOpen == 0 || y < vector::kVaultPressTop) return false;
    // CLOSE is tested before the panes, so it wins wherever the rectangles meet. A press elsewhere
    // in the panel changes nothing but is still taken.
    if (!insideRect(kVaultPanelRect, x, y) || insideRect(vector::kVaultCloseRect, x, y)) {
        setVaultOpen(browser, false);
    } else if (insideRect(vector::kVaultCategoryPaneRect, x, y)) {
        pickCategory(browser, y);
    } else if (insideRect(vector::kVaultListPaneRect, x, y)) {
        pickProgram(context, y);
    }
    return true;
}

bool vaultWheel(EditorBrowserState& browser, int x, int y, int wheelDelta) {
    if (!vaultOwnsPointer(browser, x, y)) return false;
    // The sign alone counts, so a delta of 240 moves three rows just as 120 does.
    const int32_t step = wheelDelta > 0 ? -3 : 3;
    browser.vaultScroll =
        vector::clampVaultScroll(browser.vaultScroll + step, vector::vaultListCount(browser.vaultCategory));
    return true;
}

bool vaultPointerMove(EditorBrowserState& browser, int x, int y) {
    if (browser.vaultOpen == 0) return false;
    int32_t category = -1;
    if (insideRect(vector::kVaultCategoryPaneRect, x, y)) {
        const int c = vector::vaultCategoryAt(y);
        if (c >= 0 && c < vector::kVaultCategoryRows) category = c;
    }
    int32_t row = -1;
    if (insideRect(vector::kVaultListPaneRect, x, y)) {
        const int r = vector::vaultRowAt(y);
        if (r >= 0 && r < vector::kVaultVisibleRows) row = r;
    }
    const uint8_t close = insideRect(vector::kVaultCloseRect, x, y) ? 1 : 0;
    bool changed = assign(browser.hoverVaultCategory, category);
    // assign stands left of || so that it runs even when changed is already true; the other way
    // round, the later hover fields would keep old values.
    changed = assign(browser.hoverVaultRow, row) || changed;
    changed = assign(browser.hoverVaultClose, close) || changed;
    return changed;
}

bool vaultKey(VaultInputContext& context, int32_t virtualKey) {
    if (context.browser.vaultOpen == 0 || context.valueEntryOpen) return false;
    switch (virtualKey) {
        case vk::kEscape: setVaultOpen(context.browser, false); return true;
        case vk::kUp: context.programs.stepProgram(ProgramStep::Previous); return true;
        case vk::kDown: context.programs.stepProgram(ProgramStep::Next); return true;
        default: return false;
    }
}

}  // namespace editor
