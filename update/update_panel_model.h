#pragma once
// The update panel's record, texts, scale and input rules, in logical units of its 500 × 326
// canvas. The window that shows it and the drawing live elsewhere.

#include <cstdint>
#include <span>
#include <string>

#include "update/update_client.h"

namespace NimbraUpdateShield {

/// The panel's answers: the Windows dialog codes the update command acts on.
inline constexpr int32_t kPanelYes = 6;
inline constexpr int32_t kPanelNo = 7;
inline constexpr int32_t kPanelCancel = 2;
inline constexpr int32_t kPanelUnavailable = -1;  ///< the window could not be made

inline constexpr float kPanelWidth = 500.0f;
inline constexpr float kPanelHeight = 326.0f;
inline constexpr float kPanelTitleBarBottom = 43.0f;  ///< a press at or above drags the panel

/// What one showing of the panel works on: its own copy of the client, taken when it opens.
struct PanelRecord {
    ClientSnapshot client;
    int32_t shownState = 0;
    float scale = 1.0f;
    int32_t hover = -1;  ///< -1 none, 0..2 the buttons, 3 the close box
    int32_t result = kPanelCancel;
    bool done = false;
};

/// The hover target at a logical point.
int32_t panelHoverAt(float x, float y);

/// What a left press did.
enum class PanelPress { nothing, answered, dragTitle };

/// A left press at a logical point: a button or the close box answers (and sets `done`); the
/// title bar starts a drag; anything else does nothing.
PanelPress pressPanel(PanelRecord& panel, float x, float y);

/// A key (Windows virtual-key number): Escape answers Cancel, Enter Yes, whatever the hover.
/// True when it answered.
bool panelKey(PanelRecord& panel, int virtualKey);

/// The window was closed from outside (the window manager, the editor going away): Cancel.
void dismissPanel(PanelRecord& panel);

/// Texts and the accent colour that depend on the shown state.
struct PanelTexts {
    uint32_t accent = 0;
    std::string headline;
    std::string installedValue;
    std::string manifestValue;
    std::string notes;
    std::string primaryButton;
};
PanelTexts panelTexts(const PanelRecord& panel);

/// What the screen tells about the place the panel opens on.
struct PanelScreen {
    int workWidth = 0;   ///< work area (or screen) size; 0 or less when it could not be read
    int workHeight = 0;
    /// Dots per inch, in the order they are asked; 0 or out of 72..480 means "not known".
    std::span<const double> dpiSources;
};

/// The panel's scale: the fit to the work area and the display scale, the smaller, in 0.65..2.25.
float panelScale(const PanelScreen& screen);

/// round(500 × scale) and round(326 × scale).
int panelPixelWidth(float scale);
int panelPixelHeight(float scale);

}  // namespace NimbraUpdateShield
