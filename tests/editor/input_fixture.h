#pragma once
// An in-process instance driven through the editor's input dispatch with synthetic window
// messages, a surface that records what the handling asked of the window, and a host callback
// that records the automation notifications.

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "editor/editor_input.h"
#include "editor/input/input_surface.h"
#include "plugin/plugin_instance.h"

namespace editor_test {

/// Records the window requests of the input handling; the popup menu answers `menuAnswer`.
class RecordingSurface final : public editor::InputSurface {
public:
    void invalidate() override { ++invalidations; }
    void focus() override { ++focusRequests; }
    void hideHostFrame() override { ++hideRequests; }
    void runUpdateCommand() override { ++updateCommands; }
    std::optional<int> popupMenu(int x, int y, std::span<const platform::MenuItem> items) override {
        menuX = x;
        menuY = y;
        menuItems.assign(items.begin(), items.end());
        ++menusShown;
        return menuAnswer;
    }

    int invalidations = 0;
    int focusRequests = 0;
    int hideRequests = 0;
    int updateCommands = 0;
    int menusShown = 0;
    int menuX = 0;
    int menuY = 0;
    std::vector<platform::MenuItem> menuItems;
    std::optional<int> menuAnswer;
};

/// One audioMasterAutomate the plug-in sent.
struct Automation {
    int32_t index;
    float value;
};

/// The notifications of the instance under test (tests run one at a time).
inline std::vector<Automation>& recordedAutomation() {
    static std::vector<Automation> recorded;
    return recorded;
}

inline VstIntPtr recordingHost(AEffect*, int32_t opcode, int32_t index, VstIntPtr, void*, float opt) {
    if (opcode == audioMasterAutomate) recordedAutomation().push_back({index, opt});
    return 0;
}

/// An instance with a recording host, and one call per input message.
class EditorInputTest : public ::testing::Test {
protected:
    EditorInputTest() : instance(nullptr, recordingHost) { recordedAutomation().clear(); }

    void send(platform::WindowMessage message) { editor::handleInputMessage(instance, surface, message); }
    void press(int x, int y) { send({platform::WindowMessageKind::mouseDown, x, y, 1}); }
    void move(int x, int y, bool shift = false) {
        send({platform::WindowMessageKind::mouseMove, x, y, 0, 0, 0, 0, shift});
    }
    void release(int x, int y) { send({platform::WindowMessageKind::mouseUp, x, y, 1}); }
    void doubleClick(int x, int y) { send({platform::WindowMessageKind::doubleClick, x, y, 1}); }
    void rightPress(int x, int y) { send({platform::WindowMessageKind::rightDown, x, y, 3}); }
    void wheel(int x, int y, bool up, bool shift = false) {
        send({platform::WindowMessageKind::wheel, x, y, 0, up ? 120 : -120, 0, 0, shift});
    }
    void keyDown(int32_t key) { send({platform::WindowMessageKind::keyDown, 0, 0, 0, 0, key}); }
    void character(char32_t c) { send({platform::WindowMessageKind::character, 0, 0, 0, 0, 0, c}); }
    /// Types text as the window delivers it: each character's key (digits as themselves, '.' and
    /// '-' as their main-row keys), then the character.
    void type(std::u32string_view text) {
        for (const char32_t c : text) {
            if (c >= U'0' && c <= U'9') keyDown(static_cast<int32_t>(c));
            if (c == U'.') keyDown(0xBE);
            if (c == U'-') keyDown(0xBD);
            character(c);
        }
    }
    /// A press, one move and the release: a drag of `dy` pixels upwards.
    void drag(int x, int y, int dy, bool shift = false) {
        press(x, y);
        move(x, y - dy, shift);
        release(x, y - dy);
    }
    /// Invalidations caused by the next message.
    int invalidationsOf(const std::function<void()>& message) {
        const int before = surface.invalidations;
        message();
        return surface.invalidations - before;
    }

    PluginInstance instance;
    RecordingSurface surface;
};

}  // namespace editor_test
