/*
 * Puts the update panel on screen and returns the user's answer. showUpdatePanel picks a scale for
 * the screen, builds the record and runs it as a modal window; PanelContent turns device pixels
 * into logical units and passes input to the panel model, which writes the answer into the record.
 */
#include "update/update_panel.h"

#include <cmath>

#include "platform/modal_panel.h"
#include "update/update_panel_model.h"
#include "update/update_panel_painter.h"

namespace NimbraUpdateShield {

namespace {

constexpr const char* kPanelTitle = "Nimbra Audio Suite Update Control";
constexpr float kCornerLogical = 12.0f;

// The panel record behind the window: device pixels in, logical units to the rules.
class PanelContent final : public platform::ModalPanelContent {
public:
    explicit PanelContent(PanelRecord record) : record_(std::move(record)), fonts_(PanelFonts::make()) {}

    void paint(platform::RasterContext& graphics) override { paintUpdatePanel(graphics, record_, fonts_); }
    bool pointerMoved(int x, int y) override {
        // A negative x means no target, whatever y is.
        const int32_t hover = x < 0 ? -1 : panelHoverAt(logical(x), logical(y));
        // Only a change of target is reported; movement within one button returns false.
        if (hover == record_.hover) return false;
        record_.hover = hover;
        return true;
    }
    Press leftPressed(int x, int y) override {
        switch (pressPanel(record_, logical(x), logical(y))) {
            case PanelPress::answered: return Press::answered;
            case PanelPress::dragTitle: return Press::drag;
            case PanelPress::nothing: return Press::nothing;
        }
        return Press::nothing;
    }
    void keyPressed(int virtualKey) override { panelKey(record_, virtualKey); }
    void dismissed() override {
        // An answer already given must stand; dismissPanel would replace a Yes with Cancel.
        if (!record_.done) dismissPanel(record_);
    }
    bool finished() const override { return record_.done; }
    int32_t result() const { return record_.result; }

private:
    // At scale 1.5, device x 360 is logical 240, which lies in the gap between the first two
    // buttons.
    float logical(int device) const { return static_cast<float>(device) / record_.scale; }

    PanelRecord record_;
    PanelFonts fonts_;
};

}  // namespace

int32_t showUpdatePanel(platform::EditorWindow& owner, const ClientSnapshot& client, int32_t state) {
    const platform::ModalPanelScreen screen = platform::modalPanelScreen(owner);
    // Order matters: panelScale takes the first value in its accepted range.
    const double dpiSources[] = {screen.resourceDpi, screen.screenDpi};
    PanelRecord record;
    record.client = client;
    record.shownState = state;
    record.scale = panelScale({screen.workWidth, screen.workHeight, dpiSources});
    // Copied out because the record is moved into the content on the next line.
    const float scale = record.scale;
    PanelContent content(std::move(record));
    // The cast drops the fraction: at scale 1.15 the corner is 13.8, so 13 pixels.
    const int corner = static_cast<int>(kCornerLogical * scale);
    if (!platform::showModalPanel(owner, kPanelTitle, panelPixelWidth(scale), panelPixelHeight(scale), corner, content))
        return kPanelUnavailable;
    return content.result();
}

}  // namespace NimbraUpdateShield
