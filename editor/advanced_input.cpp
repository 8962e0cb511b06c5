/*
 * Hit-tests the pointer against the theme and ADVANCED buttons and the open panel, and changes
 * browser, interaction or parameter state to match. A press on a panel knob just records the drag
 * target; the movement is applied elsewhere from that shared state. Hover and press both mark the
 * static layer stale when they change what it shows, and leave the repaint to the caller.
 */
#include "editor/advanced_input.h"

#include "editor/input/control_hits.h"
#include "editor/input/input_tables.h"
#include "editor/input/parameter_changes.h"
#include "editor/vector/layout_tables.h"
#include "plugin/parameter_table.h"
#include "plugin/plugin_instance.h"

namespace editor {

namespace {

using input::PixelRect;

constexpr int kHeaderStripBottom = 42;
// Knob 3 of the panel is drag target 103, while lastControl keeps the plain 3.
constexpr int32_t kAdvancedDragBase = 100;
constexpr int32_t kSyncDivisions = 7;

// The press area is slightly taller than the hover area, so a press at y 699 counts although the
// button is not highlighted there.
constexpr PixelRect kThemeButtonPress{{16, 176}, {698, 738}};
constexpr PixelRect kThemeButtonHover{{16, 176}, {700, 734}};
constexpr PixelRect kAdvancedButton{{576, 682}, {702, 732}};
constexpr PixelRect kPanelClose{{1066, 1142}, {386, 408}};
constexpr PixelRect kSyncButton{{42, 166}, {626, 652}};

// Reports a change so that a pointer moving within one control does not cause a redraw.
bool setFlag(uint8_t& flag, bool value) {
    const uint8_t next = value ? 1 : 0;
    if (flag == next) return false;
    flag = next;
    return true;
}

bool setIndex(int32_t& field, int32_t value) {
    if (field == value) return false;
    field = value;
    return true;
}

void markStatic(PluginInstance& instance) { instance.needsRepaint.store(1, std::memory_order_relaxed); }

// The table maps the button's place to a model number, which is scaled from 0..15 to the
// parameter's 0..1: model 3 is sent as 0.2.
void selectSpaceButton(PluginInstance& instance, int32_t button) {
    const int32_t model = vector::kSpaceButtonTable[static_cast<size_t>(button)].model;
    input::setParameterAndNotify(instance, kParamModel, static_cast<float>(model) / 15.0f);
}

// Divisions run from 0 to 6 and wrap, so 6 is followed by 0. Division 3 is sent as 3 / 6 = 0.5.
void advanceSync(PluginInstance& instance) {
    const int32_t next = (instance.engine.preSync + 1) % kSyncDivisions;
    input::setParameterAndNotify(instance, kParamPreSync, static_cast<float>(next) / 6.0f);
}

// The open panel takes every press inside it, so none reaches the EQ display below.
void pressPanel(PluginInstance& instance, int x, int y) {
    if (kPanelClose.holds(x, y)) {
        instance.browser.advancedOpen = 0;
        markStatic(instance);
        return;
    }
    if (const int32_t button = input::spaceButtonAt(x, y); button >= 0) {
        selectSpaceButton(instance, button);
        return;
    }
    if (kSyncButton.holds(x, y)) {
        advanceSync(instance);
        return;
    }
    // A press that hits no knob ends here without effect, but the caller still counts it as taken.
    if (const int32_t knob = input::advancedKnobAt(x, y); knob >= 0) {
        instance.interaction.lastControl = knob;
        instance.interaction.dragTarget = kAdvancedDragBase + knob;
    }
}

}  // namespace

bool pressAdvancedControls(PluginInstance& instance, int x, int y) {
    EditorBrowserState& browser = instance.browser;
    if (browser.vaultOpen || y <= kHeaderStripBottom) return false;
    if (kThemeButtonPress.holds(x, y)) {
        browser.theme = (browser.theme + 1) % 3;
        markStatic(instance);
        // A theme change affects the display layer as well, which toggling the panel leaves alone.
        instance.editorCaches.displayLayerDirty = 1;
        return true;
    }
    if (kAdvancedButton.holds(x, y)) {
        browser.advancedOpen = browser.advancedOpen ? 0 : 1;
        markStatic(instance);
        return true;
    }
    if (browser.advancedOpen && input::kAdvancedPanelArea.holds(x, y)) {
        pressPanel(instance, x, y);
        return true;
    }
    return false;
}

bool hoverAdvancedControls(PluginInstance& instance, int x, int y) {
    EditorInteractionState& in = instance.interaction;
    const bool inPanel = instance.browser.advancedOpen != 0 && input::kAdvancedPanelArea.holds(x, y);
    bool changed = setFlag(in.hoverThemeButton, kThemeButtonHover.holds(x, y));
    // The setter stands left of the || so that it runs even after an earlier change. The other way
    // round, the later hover fields would keep old values.
    changed = setFlag(in.hoverAdvancedButton, kAdvancedButton.holds(x, y)) || changed;
    changed = setFlag(in.hoverAdvancedClose, inPanel && kPanelClose.holds(x, y)) || changed;
    changed = setFlag(in.hoverSyncButton, inPanel && kSyncButton.holds(x, y)) || changed;
    // Outside the open panel the index falls back to -1, which clears a highlight left from the
    // last position.
    changed = setIndex(in.hoverSpaceButton, inPanel ? input::spaceButtonAt(x, y) : -1) || changed;
    changed = setIndex(in.hoverAdvancedKnob, inPanel ? input::advancedKnobAt(x, y) : -1) || changed;
    if (changed) markStatic(instance);
    return changed;
}

}  // namespace editor
