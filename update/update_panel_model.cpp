/*
 * Holds the panel's rules without any window: what lies under a point, what a press or key
 * answers, which texts appear and how large the panel is. Positions are in logical units, so the
 * same numbers serve at each scale. Presses and keys end in answer(), which sets the result and
 * the done flag that closes the exchange.
 */
#include "update/update_panel_model.h"

#include <algorithm>
#include <cmath>

namespace NimbraUpdateShield {

namespace {

constexpr int kVkReturn = 0x0D;
constexpr int kVkEscape = 0x1B;

constexpr uint32_t kAmber = 0xffeab308;
constexpr uint32_t kBlue = 0xff44c6f8;
constexpr uint32_t kGreen = 0xff2db987;

struct Span {
    float low;
    float high;
    bool holds(float v) const { return v >= low && v <= high; }
};

constexpr Span kCloseBoxX{462, 490};
constexpr Span kCloseBoxY{10, 34};
constexpr Span kButtonRowY{270, 306};
// The index ties three things together: the hover value, this range and the entry of
// kButtonResults. A button added or moved must change both arrays and the loop in panelHoverAt,
// and must not collide with kCloseBox, which is 3.
constexpr Span kButtonX[] = {{20, 232}, {244, 380}, {392, 480}};
constexpr int32_t kButtonResults[] = {kPanelYes, kPanelNo, kPanelCancel};
constexpr int32_t kCloseBox = 3;

void answer(PanelRecord& panel, int32_t result) {
    panel.result = result;
    panel.done = true;
}

}  // namespace

int32_t panelHoverAt(float x, float y) {
    if (kCloseBoxY.holds(y) && kCloseBoxX.holds(x)) return kCloseBox;
    if (kButtonRowY.holds(y)) {
        for (int32_t i = 0; i < 3; ++i)
            if (kButtonX[i].holds(x)) return i;
    }
    return -1;
}

PanelPress pressPanel(PanelRecord& panel, float x, float y) {
    const int32_t target = panelHoverAt(x, y);
    if (target == kCloseBox) {
        answer(panel, kPanelCancel);
        return PanelPress::answered;
    }
    if (target >= 0) {
        answer(panel, kButtonResults[target]);
        return PanelPress::answered;
    }
    // The gaps in the button row neither answer nor drag: x 238, y 280 falls between 232 and 244
    // and does nothing.
    if (kButtonRowY.holds(y)) return PanelPress::nothing;  // between two buttons
    return y <= kPanelTitleBarBottom ? PanelPress::dragTitle : PanelPress::nothing;
}

// Returns true only for the two keys that answer; another key leaves the record untouched.
bool panelKey(PanelRecord& panel, int virtualKey) {
    if (virtualKey == kVkEscape) answer(panel, kPanelCancel);
    else if (virtualKey == kVkReturn) answer(panel, kPanelYes);
    else return false;
    return true;
}

void dismissPanel(PanelRecord& panel) { answer(panel, kPanelCancel); }

PanelTexts panelTexts(const PanelRecord& panel) {
    const ClientSnapshot& c = panel.client;
    const bool available = panel.shownState == static_cast<int32_t>(UpdateState::UpdateAvailable);
    const bool staged = panel.shownState == static_cast<int32_t>(UpdateState::Staged);
    PanelTexts texts;
    texts.accent = available ? kAmber : staged ? kBlue : kGreen;
    texts.headline = c.pluginName + (available ? "  •  New Update Ready"
                                     : staged  ? "  •  Staged for DAW Restart"
                                               : "  •  Up to Date");
    texts.installedValue = "v" + c.installedVersion + "  (" + std::to_string(c.installedBuild) + ")";
    // Version and build fall back separately to the installed ones, so before a manifest has been
    // stored both lines of the panel show the same text.
    texts.manifestValue = "v" + (c.latestVersion.empty() ? c.installedVersion : c.latestVersion) + "  (" +
                          std::to_string(c.latestBuild == 0 ? c.installedBuild : c.latestBuild) + ")";
    // Notes from the manifest win in any state; the built-in texts appear only when there are
    // none.
    if (!c.releaseNotes.empty()) {
        texts.notes = c.releaseNotes;
    } else if (staged) {
        texts.notes = "Download verified and staged in %APPDATA%\\NimbraAudio\\StagedUpdates. Save your project and "
                      "close your DAW to swap the locked plugin binaries cleanly.";
    } else {
        texts.notes = "Your installed binary matches the latest release manifest. Launch NimbraUpdater.exe anytime "
                      "to verify and synchronize all 15 Nimbra Audio Suite plugins.";
    }
    texts.primaryButton = available ? "SYNC & UPDATE ALL 15" : "VERIFY ALL 15 PLUGINS";
    return texts;
}

// The result is the smaller of what fits the work area and what the display density asks for. With
// 1366 x 768 and 240 dpi, the density asks for 2.5 but the height allows 0.9 * 768 / 326, about
// 2.12, so 2.12 is used.
float panelScale(const PanelScreen& screen) {
    double width = screen.workWidth;
    double height = screen.workHeight;
    if (width <= 0 || height <= 0) {
        width = 1920;
        height = 1080;
    }
    // The floors of 640 and 480 keep this at 1.2 or more, even for a tiny work area.
    const double fit = std::clamp(std::min(0.94 * std::max(width, 640.0) / 500.0, 0.9 * std::max(height, 480.0) / 326.0),
                                  0.65, 2.25);
    double dpi = 96.0;
    for (double source : screen.dpiSources) {
        // A source outside 72 to 480, such as 0, is passed over; with none in range, 96 stays.
        if (source >= 72.0 && source <= 480.0) {
            dpi = source;
            break;
        }
    }
    double display = dpi / 96.0;
    if (width >= 1600 && display < 1.15) display = 1.15;
    // Snaps to steps of 0.05, so 130 dpi, about 1.354, becomes 1.35. A density below 96 dpi is
    // raised to 1.0.
    display = std::max(1.0, std::round(display / 0.05) * 0.05);
    return static_cast<float>(std::clamp(std::min(fit, display), 0.65, 2.25));
}

int panelPixelWidth(float scale) { return static_cast<int>(std::lround(kPanelWidth * scale)); }
int panelPixelHeight(float scale) { return static_cast<int>(std::lround(kPanelHeight * scale)); }

}  // namespace NimbraUpdateShield
