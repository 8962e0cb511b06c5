/*
 * Clamps the stored vault scroll, then copies the browser state and current program into a model
 * for drawing.
 */
#include "editor/vault_reader.h"

#include "editor/vector/vault_layout.h"
#include "plugin/plugin_instance.h"

namespace editor {

vector::VaultModel readVaultModel(PluginInstance& instance) {
    EditorBrowserState& browser = instance.browser;
    // The clamped value is written back to the browser, so later presses and wheel steps start
    // from the position that was drawn.
    browser.vaultScroll = vector::clampVaultScroll(browser.vaultScroll, vector::vaultListCount(browser.vaultCategory));
    vector::VaultModel m;
    m.category = browser.vaultCategory;
    m.scroll = browser.vaultScroll;
    m.hoverCategory = browser.hoverVaultCategory;
    m.hoverRow = browser.hoverVaultRow;
    m.hoverClose = browser.hoverVaultClose != 0;
    m.currentProgram = instance.currentProgram;
    return m;
}

}  // namespace editor
