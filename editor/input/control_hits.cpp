/*
 * Turns a pointer position into the parameter, index or id of the control under it by scanning the
 * layout tables, where the first match wins and -1 means no hit. The lookups keep no state, and
 * valueControlAt chains three of them in a fixed order.
 */
#include "editor/input/control_hits.h"

#include "editor/input/input_tables.h"
#include "editor/vector/eq_node_layout.h"
#include "editor/vector/layout_tables.h"

namespace editor::input {

using vector::insideRect;
using vector::withinDistance;

int32_t mainKnobAt(int x, int y, float margin) {
    for (const vector::KnobEntry& knob : vector::kMainKnobTable) {
        if (withinDistance(knob.centre, x, y, knob.radius + margin)) return knob.parameter;
    }
    return -1;
}

int32_t advancedKnobAt(int x, int y) {
    for (const vector::KnobEntry& knob : vector::kAdvancedKnobTable) {
        if (withinDistance(knob.centre, x, y, knob.radius + kAdvancedKnobMargin)) return knob.parameter;
    }
    return -1;
}

int32_t footerSliderInBand(int x, int y) {
    if (!kFooterPressRows.holds(y)) return -1;
    for (const vector::FooterSliderEntry& slider : vector::kFooterSliderTable) {
        // Only the slider's left and right edges are compared; the rows were settled by the shared
        // band above, so the rectangle's top and bottom play no part here.
        const auto fx = static_cast<float>(x);
        if (fx >= slider.rect.left && fx <= slider.rect.right) return slider.parameter;
    }
    return -1;
}

int32_t footerSliderAt(int x, int y) {
    for (const vector::FooterSliderEntry& slider : vector::kFooterSliderTable) {
        if (insideRect(slider.rect, x, y)) return slider.parameter;
    }
    return -1;
}

int32_t spaceButtonAt(int x, int y) {
    for (int32_t i = 0; i < static_cast<int32_t>(vector::kSpaceButtonTable.size()); ++i) {
        if (insideRect(vector::spaceButtonRect(i), x, y)) return i;
    }
    return -1;
}

int32_t windowButtonAt(int x, int y) {
    if (!kWindowButtonRows.holds(y)) return -1;
    for (const WindowButtonRange& button : kWindowButtonRanges) {
        // The ranges leave gaps: x = 1130 lies between two buttons and gives -1.
        if (button.x.holds(x)) return button.id;
    }
    return -1;
}

int32_t valueControlAt(int x, int y, float mainKnobMargin, bool advancedOpen) {
    // The test is >= 0 because parameter 0 is a real hit.
    if (const int32_t knob = mainKnobAt(x, y, mainKnobMargin); knob >= 0) return knob;
    if (const int32_t slider = footerSliderAt(x, y); slider >= 0) return slider;
    // advancedKnobAt does not know whether the panel is open, so this condition keeps a closed
    // panel's knobs from answering.
    if (advancedOpen && kAdvancedPanelArea.holds(x, y)) return advancedKnobAt(x, y);
    return -1;
}

}  // namespace editor::input
