/*
 * Paints the footer band and its controls from a single frame model. Drawing everything is the
 * same path as drawing an area, with the whole band as the area: the opaque ground goes down
 * first, then each control close enough to the area is painted over it. Hover, drag, typed entry
 * and the open panel are read from the model, and where several apply at once the order of the
 * tests decides which look wins.
 */
#include "editor/vector/footer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

#include "editor/vector/draw_ops.h"
#include "editor/vector/layout_tables.h"
#include "editor/vector/theme_colours.h"

namespace editor::vector {

using platform::colour255;
using platform::textLabel;
using platform::textSmall;

namespace {

// The control rectangles are shared by the painters and by the area test in drawFooterControls, so
// moving a control keeps the two in step.
constexpr Rect kThemeButtonRect{16, 704, 176, 730};
constexpr Rect kAdvancedButtonRect{576, 702, 682, 732};

void drawThemeButton(VectorCanvas& canvas, const FrameModel& model) {
    // The table is indexed through themeIndex and not by the raw theme value. Label, fill and text
    // colour depend on the theme alone; hovering changes just the border's colour and width.
    const ThemeAccents& accents = kThemeAccents[static_cast<size_t>(themeIndex(model.theme))];
    drawPill(canvas, kThemeButtonRect, 5.0f, accents.themeButtonFill,
             model.hoverThemeButton ? accents.themeButtonBorderHovered : accents.themeButtonBorder,
             accents.themeButtonLabel, textSmall, accents.themeButtonText, model.hoverThemeButton ? 1.4f : 1.0f);
}

// Builds the caption by parameter number; a number without a case leaves the zeroed buffer, an
// empty text. Thickness and duck are fractions shown as percentages, so 0.15 reads "Thick:  15%".
std::array<char, 48> sliderText(int32_t parameter, const FrameModel& model) {
    std::array<char, 48> text{};
    switch (parameter) {
        case 2:
            // Zero means a free pre-delay in milliseconds; another value selects a note name. The
            // clamp keeps the table index in range, so 9 shows entry 6 and a negative value entry
            // 0.
            if (model.preSync == 0) {
                std::snprintf(text.data(), text.size(), "Pre:  %.0f ms", model.predelayMs);
            } else {
                const int32_t sync = std::clamp<int32_t>(model.preSync, 0, 6);
                std::snprintf(text.data(), text.size(), "Pre:  %s", kSyncShortNames[static_cast<size_t>(sync)]);
            }
            break;
        case 6: std::snprintf(text.data(), text.size(), "Thick:  %.0f%%", 100.0f * model.thickness); break;
        case 7: std::snprintf(text.data(), text.size(), "Duck:  %.0f%%", 100.0f * model.duck); break;
        default: break;
    }
    return text;
}

void drawFooterSlider(VectorCanvas& canvas, const FooterSliderEntry& slider, const FrameModel& model) {
    const Rect& rect = slider.rect;
    // While a value is being typed the entry box replaces the whole slider, including the duck
    // meter's bar.
    if (model.valueEntryTarget == slider.parameter) {
        drawValueEntryBox(canvas, rect, 5.0f, 1.5f, model.valueEntryText);
        return;
    }
    const bool dragged = model.dragTarget == slider.parameter;
    const bool hovered = model.hoverFooterSlider == slider.parameter;
    // Dragging is tested before hovering, since both can hold at once. Only the border tells them
    // apart; fill and text colour are the same for both.
    const Colour border = dragged   ? colour255(246, 184, 72, 0.85f)
                          : hovered ? colour255(96, 152, 206, 0.7f)
                                    : colour255(42, 56, 76, 0.5f);
    const Colour fill = dragged || hovered ? colour255(20, 30, 46, 0.98f) : colour255(12, 17, 27, 0.92f);
    const Colour text = dragged || hovered ? colour255(240, 246, 255, 1.0f) : colour255(186, 204, 224, 0.92f);
    canvas.fillRoundedRect(rect, 5.0f, fill);
    canvas.strokeRoundedRect(rect, 5.0f, border, 1.0f);
    // The returned buffer is a temporary that lives until the end of this statement, so its
    // pointer must not be stored for later use.
    drawTextInRect(canvas, sliderText(slider.parameter, model).data(), textLabel, rect, text, TextAlign::centred);
    if (slider.parameter == 7 && model.duckMeter > 0.01f) {
        const Rect bar = duckMeterBarLimits(rect);
        // The bar grows 80 px per unit of the meter, so 0.5 gives 40 px, and is cut at the width
        // of its limits. Staying inside those limits matters because kDuckMeterArea is derived
        // from them.
        const float w = std::min(80.0f * model.duckMeter, bar.width());
        canvas.fillRoundedRect({bar.left, bar.top, bar.left + w, bar.bottom}, 1.5f, colour255(246, 178, 52, 0.85f));
    }
}

// The looks are tested in order of precedence: open panel, changed settings, hover, plain. A
// button with changed settings keeps its blue border under the pointer and shows the hover by its
// fill alone.
void drawAdvancedButton(VectorCanvas& canvas, const FrameModel& model) {
    const Rect& rect = kAdvancedButtonRect;
    if (model.advancedOpen) {
        drawPill(canvas, rect, 5.0f, colour255(48, 34, 14, 0.96f), colour255(246, 184, 72, 0.95f), "ADVANCED",
                 textSmall, colour255(255, 228, 162, 1.0f), 1.35f);
    } else if (advancedSettingsChanged(model)) {
        drawPill(canvas, rect, 5.0f,
                 model.hoverAdvancedButton ? colour255(22, 34, 52, 0.96f) : colour255(14, 21, 34, 0.94f),
                 colour255(98, 198, 255, 0.78f), "ADVANCED", textSmall, colour255(182, 232, 255, 1.0f), 1.0f);
    } else if (model.hoverAdvancedButton) {
        drawPill(canvas, rect, 5.0f, colour255(22, 34, 52, 0.96f), colour255(110, 158, 212, 0.8f), "ADVANCED",
                 textSmall, colour255(198, 214, 236, 0.94f), 1.0f);
    } else {
        drawPill(canvas, rect, 5.0f, colour255(14, 21, 34, 0.94f), colour255(54, 74, 102, 0.6f), "ADVANCED",
                 textSmall, colour255(198, 214, 236, 0.94f), 1.0f);
    }
}

}  // namespace

// The margins keep tiny deviations from counting as a change: a diffusion of 0.66 still passes for
// the default 0.65, while 0.70 does not. The reference values repeat the defaults in FrameModel,
// so a new default must be entered in both places.
bool advancedSettingsChanged(const FrameModel& m) {
    return m.preSync > 0 || m.preEcho > 0.01f || std::fabs(m.erLevel - 1.0f) > 0.03f ||
           std::fabs(m.diffusion - 0.65f) > 0.03f || m.preLowCutHz > 24.0f || m.preHighCutHz < 19200.0f ||
           std::fabs(m.modRate - 1.0f) > 0.03f;
}

void drawFooterBand(VectorCanvas& canvas) { canvas.fillRect(kFooterBandRect, colour255(8, 11, 18, 1.0f)); }

void drawFooterControls(VectorCanvas& canvas, const FrameModel& model) {
    drawFooterControls(canvas, model, kFooterBandRect);
}

void drawFooterControls(VectorCanvas& canvas, const FrameModel& model, const Rect& area) {
    // A control's outline reaches less than its widest border (1.5 px) beyond its rectangle.
    const auto near = [&](const Rect& r) {
        // Grows the control by 2 px on each side and tests for a real overlap, as edges that
        // merely touch do not count. The theme button ends at 176, so an area starting at 177
        // still includes it and one starting at 178 does not.
        return r.left - 2.0f < area.right && area.left < r.right + 2.0f && r.top - 2.0f < area.bottom &&
               area.top < r.bottom + 2.0f;
    };
    // The ground covers the whole band whatever the area is. For a partial redraw the caller has
    // to clip the canvas to the area, or the controls left out below would be painted over.
    drawFooterBand(canvas);
    if (near(kThemeButtonRect)) drawThemeButton(canvas, model);
    for (const FooterSliderEntry& slider : kFooterSliderTable) {
        if (near(slider.rect)) drawFooterSlider(canvas, slider, model);
    }
    if (near(kAdvancedButtonRect)) drawAdvancedButton(canvas, model);
}

}  // namespace editor::vector
