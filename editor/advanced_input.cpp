#include "editor/advanced_input.h"

#include "plugin/plugin_instance.h"

namespace editor {

namespace {

// Rectangles include both edges.
bool inside(int x, int y, int left, int top, int right, int bottom) {
    return x >= left && x <= right && y >= top && y <= bottom;
}

constexpr int kHeaderStripBottom = 42;

bool overThemeButton(int x, int y) { return inside(x, y, 16, 700, 176, 734); }
bool overAdvancedButton(int x, int y) { return inside(x, y, 576, 702, 682, 732); }
bool overPanel(int x, int y) { return inside(x, y, 24, 378, 1156, 664); }
bool overPanelClose(int x, int y) { return inside(x, y, 1066, 386, 1142, 408); }

bool setFlag(uint8_t& flag, bool value) {
    const uint8_t next = value ? 1 : 0;
    if (flag == next) return false;
    flag = next;
    return true;
}

}  // namespace

bool pressAdvancedControls(PluginInstance& instance, int x, int y) {
    EditorBrowserState& browser = instance.browser;
    if (browser.vaultOpen || y <= kHeaderStripBottom) return false;
    if (y >= 698 && y <= 738) {
        if (x >= 16 && x <= 176) {
            browser.theme = (browser.theme + 1) % 3;
            instance.needsRepaint.store(1, std::memory_order_relaxed);
            instance.editorCaches.displayLayerDirty = 1;
            return true;
        }
        if (overAdvancedButton(x, y)) {
            browser.advancedOpen = browser.advancedOpen ? 0 : 1;
            instance.needsRepaint.store(1, std::memory_order_relaxed);
            return true;
        }
        return false;
    }
    if (browser.advancedOpen && overPanel(x, y)) {
        // The open panel takes every press inside it, so none reaches the EQ display below.
        if (overPanelClose(x, y)) {
            browser.advancedOpen = 0;
            instance.needsRepaint.store(1, std::memory_order_relaxed);
        }
        return true;
    }
    return false;
}

bool hoverAdvancedControls(PluginInstance& instance, int x, int y) {
    EditorInteractionState& in = instance.interaction;
    bool changed = setFlag(in.hoverThemeButton, overThemeButton(x, y));
    changed = setFlag(in.hoverAdvancedButton, overAdvancedButton(x, y)) || changed;
    const bool panelOpen = instance.browser.advancedOpen != 0 && overPanel(x, y);
    changed = setFlag(in.hoverAdvancedClose, panelOpen && overPanelClose(x, y)) || changed;
    if (changed) instance.needsRepaint.store(1, std::memory_order_relaxed);
    return changed;
}

}  // namespace editor
