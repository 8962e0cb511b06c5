// The editor in a real window under Wine: opened as a child of a host's window, driven by the
// host's own message loop with real (posted) messages, and closed, also from inside the
// editor's nested modal loops, where the host's posted work still runs.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "plugin/vst2_abi.h"
#include "tests/support/plugin_fixture.h"
#include "tests/windows/gui/editor_host.h"

namespace windows_gui_test {

namespace {

// Controls of the raster frame (the frame this build draws under Wine), in editor pixels; the
// report button and the update badge lie where both frames hit-test them alike.
constexpr POINT kPredelayKnob{185, 600};
constexpr POINT kSpaceKnob{530, 595};
constexpr POINT kReportButton{960, 25};
constexpr POINT kUpdateBadge{1050, 25};
constexpr int kPredelay = 2;
constexpr int kSpace = 0;

std::filesystem::path freshFolder() {
    wchar_t base[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, base);
    std::filesystem::path folder =
        std::filesystem::path(base) / ("nimbra-editor-" + std::to_string(GetCurrentProcessId()) + "-" +
                                       std::to_string(GetTickCount64()));
    std::filesystem::create_directories(folder);
    return folder;
}

class EditorUnderWine : public ::testing::Test {
protected:
    void SetUp() override {
        home_ = freshFolder();
        SetEnvironmentVariableW(L"APPDATA", home_.wstring().c_str());
        // The update check asks this machine only: a port where nothing listens.
        std::filesystem::create_directories(home_ / "NimbraAudio");
        std::ofstream(home_ / "NimbraAudio" / "release_url.txt") << "http://127.0.0.1:1/releases\n";
        SetEnvironmentVariableW(L"NIMBRA_RENDERER", L"raster");
        plugin_ = testing_support::loadPlugin();
        ASSERT_TRUE(plugin_);
        plugin_->start(48000.0f, 512);
        plugin_->context().onAutomate = [this](int32_t index, float value) { automated_.push_back({index, value}); };
    }

    void TearDown() override {
        host_.onTick = nullptr;
        plugin_.reset();
        std::error_code ignored;
        std::filesystem::remove_all(home_, ignored);
    }

    bool openEditor() { return plugin_->dispatch(effEditOpen, 0, 0, host_.handle()) == 1; }
    HWND editor() const { return editorChild(host_.handle()); }

    /// Whether the editor shows a frame (printing it paints the first one when none was yet).
    bool rasterFrameDrawn() {
        const HWND child = editor();
        return child != nullptr && anyLit(printedFrame(child));
    }

    /// Runs `closing` from the host's timer once `modalUp` holds (from inside the editor's nested
    /// loop), after a press on `control` opened that loop; then checks that the loop ended and the
    /// editor is gone.
    void closeFromInsideModal(POINT control, const std::function<bool()>& modalUp, const std::function<void()>& closing) {
        ASSERT_TRUE(openEditor());
        bool closed = false;
        host_.onTick = [&] {
            if (closed || !modalUp()) return;
            closed = true;
            host_.onTick = nullptr;
            closing();
        };
        postClick(editor(), control.x, control.y);
        ASSERT_TRUE(pumpUntil([&] { return closed && editor() == nullptr; }));
        EXPECT_TRUE(pumpUntil([&] { return threadWindowOfClass(L"#32770") == nullptr; })) << "the message box ended";
        EXPECT_TRUE(pumpUntil([&] { return threadWindowOfClass(L"NimbraUpdatePanelModalCls") == nullptr; }))
            << "the panel ended";
    }

    HostWindow host_;
    std::unique_ptr<host::LoadedPlugin> plugin_;
    std::filesystem::path home_;
    std::vector<std::pair<int32_t, float>> automated_;
};

TEST_F(EditorUnderWine, OpensAChildOfTheHostThatShowsItsFrameAndClosesAndReopens) {
    ASSERT_TRUE(openEditor());
    const HWND child = editor();
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(GetParent(child), host_.handle());
    RECT client{};
    GetClientRect(child, &client);
    EXPECT_EQ(client.right, kEditorWidth);
    EXPECT_EQ(client.bottom, kEditorHeight);
    ASSERT_TRUE(rasterFrameDrawn());

    // What WM_PAINT put on the screen is the back buffer's frame (but the rounded corners).
    const std::vector<uint32_t> frame = printedFrame(child);
    const auto screenMatches = [&] {
        HDC window = GetDC(child);
        HDC copy = CreateCompatibleDC(window);
        HBITMAP bitmap = CreateCompatibleBitmap(window, kEditorWidth, kEditorHeight);
        HGDIOBJ previous = SelectObject(copy, bitmap);
        BitBlt(copy, 0, 0, kEditorWidth, kEditorHeight, window, 0, 0, SRCCOPY);
        int same = 0;
        for (int y = 20; y < kEditorHeight - 20; y += 7) {
            for (int x = 20; x < kEditorWidth - 20; x += 7) {
                const COLORREF shown = GetPixel(copy, x, y);
                const uint32_t rgb = (GetRValue(shown) << 16) | (GetGValue(shown) << 8) | GetBValue(shown);
                same += rgb == frame[static_cast<size_t>(y * kEditorWidth + x)] ? 1 : 0;
            }
        }
        SelectObject(copy, previous);
        DeleteObject(bitmap);
        DeleteDC(copy);
        ReleaseDC(child, window);
        return same > 0 && same >= ((kEditorHeight - 40) / 7) * ((kEditorWidth - 40) / 7) * 95 / 100;
    };
    EXPECT_TRUE(pumpUntil(screenMatches));

    EXPECT_EQ(plugin_->dispatch(effEditClose), 1);
    EXPECT_EQ(editor(), nullptr);
    EXPECT_FALSE(IsWindow(child));
    EXPECT_EQ(plugin_->dispatch(effEditClose), 0) << "already closed";

    ASSERT_TRUE(openEditor()) << "the class registered by the first open serves the second";
    EXPECT_NE(editor(), nullptr);
    EXPECT_TRUE(rasterFrameDrawn());
}

TEST_F(EditorUnderWine, AClickTypedDigitsAndTheWheelReachTheControls) {
    ASSERT_TRUE(openEditor());
    ASSERT_TRUE(rasterFrameDrawn());
    // A press on PRE-DELAY makes it the control that typed digits go to.
    postClick(editor(), kPredelayKnob.x, kPredelayKnob.y);
    for (UINT key : {UINT{'2'}, UINT{'5'}, UINT{'0'}, UINT{VK_RETURN}}) {
        // One key at a time, as typed: its character comes before the next key.
        postKey(editor(), key);
        ASSERT_TRUE(host_.settle());
    }
    EXPECT_TRUE(pumpUntil([&] { return std::fabs(plugin_->getParameter(kPredelay) - 0.5f) < 1e-4f; }))
        << plugin_->getParameter(kPredelay);

    // One notch up over SPACE: a step of 0.03, told to the host.
    const float before = plugin_->getParameter(kSpace);
    POINT screen = kSpaceKnob;
    ClientToScreen(editor(), &screen);
    PostMessageW(editor(), WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), MAKELPARAM(screen.x, screen.y));
    ASSERT_TRUE(pumpUntil([&] { return !automated_.empty() && automated_.back().first == kSpace; }));
    EXPECT_NEAR(automated_.back().second, before + 0.03f, 1e-4f);
    EXPECT_NEAR(plugin_->getParameter(kSpace), before + 0.03f, 1e-4f);
}

// The report's message box: its summary is on the clipboard and its screenshot is the frame
// shown; the host closing the editor (or the whole instance) from inside the box ends it.
struct ClosingCase {
    const char* name;
    bool wholeInstance;
};

class ClosingFromInside : public EditorUnderWine, public ::testing::WithParamInterface<ClosingCase> {
protected:
    void close() {
        if (GetParam().wholeInstance) {
            plugin_->dispatch(effClose);
        } else {
            EXPECT_EQ(plugin_->dispatch(effEditClose), 1);
        }
    }
};

TEST_P(ClosingFromInside, TheReportMessageBoxEndsAndTheEditorIsTornDown) {
    std::string summary;
    std::string narrowSummary;
    closeFromInsideModal(
        kReportButton, [] { return threadWindowOfClass(L"#32770") != nullptr; },
        [&] {
            summary = clipboardText();
            narrowSummary = clipboardNarrowText();
            close();
        });
    EXPECT_NE(summary.find("### Nimbra Audio Diagnostic Report"), std::string::npos) << summary;
    EXPECT_NE(summary.find("NimbraVerb"), std::string::npos);
    EXPECT_NE(narrowSummary.find("### Nimbra Audio Diagnostic Report"), std::string::npos) << narrowSummary;
    const std::filesystem::path screenshots = home_ / "NimbraAudio" / "Feedback" / "screenshots";
    int bitmaps = 0;
    for (const auto& entry : std::filesystem::directory_iterator(screenshots)) {
        bitmaps += entry.path().extension() == ".bmp" && entry.file_size() > 1180u * 740u * 3u ? 1 : 0;
    }
    EXPECT_EQ(bitmaps, 1) << "the report's screenshot of the frame";
    if (!GetParam().wholeInstance) {
        ASSERT_TRUE(openEditor()) << "the instance still opens an editor";
        EXPECT_EQ(plugin_->dispatch(effEditClose), 1);
    }
}

TEST_P(ClosingFromInside, TheUpdatePanelEndsAndTheEditorIsTornDown) {
    closeFromInsideModal(
        kUpdateBadge, [] { return threadWindowOfClass(L"NimbraUpdatePanelModalCls") != nullptr; },
        [&] {
            EXPECT_EQ(threadWindowOfClass(L"#32770"), nullptr) << "the panel, not the box that stands in for it";
            close();
        });
}

INSTANTIATE_TEST_SUITE_P(Host, ClosingFromInside,
                         ::testing::Values(ClosingCase{"EditClose", false}, ClosingCase{"Close", true}),
                         [](const ::testing::TestParamInfo<ClosingCase>& info) { return info.param.name; });

}  // namespace

}  // namespace windows_gui_test
