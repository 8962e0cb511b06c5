// editor_screenshot FOLDER: opens the editor in the test host as a freshly opened editor shows
// itself (the raster frame, the default program, no audio, settings of its own), waits until its
// first frame is on the screen and writes what the screen shows of the editor's window to
// FOLDER/default.bmp, the picture of raster_frame_dump's "default" state. What is captured is the
// screen (the desktop's DC), not the editor's back buffer: the point is the path from the back
// buffer through WM_PAINT to the display.

#include <windows.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "diagnostics/screenshot_bmp.h"
#include "host/loaded_plugin.h"
#include "plugin/vst2_abi.h"
#include "tests/windows/canvas/dib_section.h"
#include "tests/windows/gui/editor_host.h"

namespace {

using windows_gui_test::kEditorHeight;
using windows_gui_test::kEditorWidth;

/// A settings folder of this run's own, so that no setting of the machine changes the picture.
/// The update check would ask this machine only (a port where nothing listens).
std::filesystem::path freshAppData() {
    wchar_t base[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, base);
    const std::filesystem::path folder =
        std::filesystem::path(base) / ("nimbra-screenshot-" + std::to_string(GetCurrentProcessId()));
    std::filesystem::create_directories(folder / "NimbraAudio");
    std::ofstream(folder / "NimbraAudio" / "release_url.txt") << "http://127.0.0.1:1/releases\n";
    return folder;
}

/// What the screen shows in the editor's client area: 0x00RRGGBB, rows top-down; empty when the
/// screen could not be read.
std::vector<uint32_t> screenPixels(HWND editor) {
    std::vector<uint32_t> pixels;
    POINT origin{0, 0};
    if (!ClientToScreen(editor, &origin)) return pixels;
    canvas_test::DibSection copy(kEditorWidth, kEditorHeight);
    HDC screen = GetDC(nullptr);
    const bool copied = copy.pixels() != nullptr && screen != nullptr &&
                        BitBlt(copy.dc(), 0, 0, kEditorWidth, kEditorHeight, screen, origin.x, origin.y, SRCCOPY);
    if (screen != nullptr) ReleaseDC(nullptr, screen);
    if (!copied) return pixels;
    GdiFlush();
    pixels.assign(copy.pixels(), copy.pixels() + kEditorWidth * kEditorHeight);
    for (uint32_t& pixel : pixels) pixel &= 0x00FFFFFFu;
    return pixels;
}

int fail(const char* what) {
    std::fprintf(stderr, "editor_screenshot: %s\n", what);
    return 1;
}

// Opens the editor, waits for its first frame on the screen and writes it; 0 on success.
int captureFirstFrame(const std::string& folder) {
    // The pointer away from the editor: a hovered control would look otherwise.
    SetCursorPos(GetSystemMetrics(SM_CXSCREEN) - 1, GetSystemMetrics(SM_CYSCREEN) - 1);
    windows_gui_test::HostWindow host;
    std::string error;
    std::unique_ptr<host::LoadedPlugin> plugin = host::LoadedPlugin::load("NimbraVerb.dll", error);
    if (!plugin) return fail(error.c_str());
    plugin->start(48000.0f, 512);
    if (plugin->dispatch(effEditOpen, 0, 0, host.handle()) != 1) return fail("the editor did not open");
    const HWND editor = windows_gui_test::editorChild(host.handle());
    if (editor == nullptr) return fail("no editor window in the host");

    // The first frame is on the screen once the editor has painted what it was asked to (no
    // update region left) and the screen shows a lit picture that the next look finds unchanged
    // (nothing moves in an editor without audio).
    std::vector<uint32_t> shown, previous;
    const bool onScreen = windows_gui_test::pumpUntil([&] {
        if (GetUpdateRect(editor, nullptr, FALSE)) return false;
        previous = std::move(shown);
        shown = screenPixels(editor);
        return windows_gui_test::anyLit(shown) && shown == previous;
    });
    if (!onScreen) return fail("the editor's frame did not appear on the screen");
    const std::string path = folder + "/default.bmp";
    if (!diagnostics::captureScreenshot(platform::FramePixels{kEditorWidth, kEditorHeight, shown}, path)) {
        return fail("the picture could not be written");
    }
    std::printf("wrote %s (%d x %d, from the screen)\n", path.c_str(), kEditorWidth, kEditorHeight);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: editor_screenshot FOLDER\n");
        return 2;
    }
    const std::filesystem::path appData = freshAppData();
    SetEnvironmentVariableW(L"APPDATA", appData.wstring().c_str());
    SetEnvironmentVariableW(L"NIMBRA_RENDERER", L"raster");
    const int result = captureFirstFrame(argv[1]);
    std::error_code ignored;
    std::filesystem::remove_all(appData, ignored);
    return result;
}
