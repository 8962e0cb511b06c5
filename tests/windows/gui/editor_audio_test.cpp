// The audio thread stays off the system while the editor paints: with the editor open in a real
// window and its frames drawn by the host's GUI thread (meters, analyzer, repaints asked for by
// automation), a host's audio thread processes and automates every parameter, and every call it
// makes into the DLL's imports is counted.
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "plugin/vst2_abi.h"
#include "tests/support/plugin_fixture.h"
#include "tests/support/wait_until.h"
#include "tests/windows/gui/editor_host.h"
#include "tests/windows/import_counter.h"
#include "tests/windows/temporary_app_data.h"
#include "tests/windows/wait_free_imports.h"

namespace windows_gui_test {

namespace {

constexpr int32_t kFrames = 512;
constexpr int kPaints = 10;
constexpr int64_t kBlocks = 300;

// The host's loop, one message at a time (with audio running the editor repaints without pause,
// so the queue is hardly ever empty), until `condition` holds; counts the editor's paints.
bool pumpUntil(HWND editor, int& paints, const std::function<bool()>& condition) {
    const auto limit = std::chrono::steady_clock::now() + testing_support::kPatience;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > limit) return false;
        MSG message;
        if (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (message.message == WM_PAINT && message.hwnd == editor) ++paints;
            TranslateMessage(&message);
            DispatchMessageW(&message);
        } else {
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
        }
    }
    return true;
}

TEST(EditorOpenWhileAudioRuns, TheAudioThreadCallsOnlyWaitFreeImports) {
    testing_support::TemporaryAppData appData("nimbraverb-editor-audio");
    auto plugin = testing_support::loadPlugin();
    ASSERT_TRUE(plugin);
    plugin->start(48000.0f, kFrames);
    HostWindow host;
    ASSERT_EQ(plugin->dispatch(effEditOpen, 0, 0, host.handle()), 1);
    const HWND editor = editorChild(host.handle());
    ASSERT_NE(editor, nullptr);
    AEffect* effect = plugin->effect();
    auto counter = std::make_unique<testing_support::ImportCounter>(static_cast<HMODULE>(plugin->library()));

    std::atomic<bool> stop{false};
    std::atomic<int64_t> blocks{0};
    std::thread audio([&] {
        effect->dispatcher(effect, effGetVstVersion, 0, 0, nullptr, 0.0f);  // sets up the thread's fault trap
        counter->markThisThread();
        testing_support::StereoBuffers b(kFrames);
        testing_support::fillNoise(b.inLeft, 1, 0.7f);
        testing_support::fillNoise(b.inRight, 2, 0.7f);
        // Bounded, should the GUI thread never let it stop.
        for (int64_t block = 0; !stop.load() && block < 10000000; ++block) {
            effect->processReplacing(effect, b.inputs, b.outputs, kFrames);
            const auto index = static_cast<int32_t>(block % 20);
            effect->setParameter(effect, index, static_cast<float>(block % 13) / 12.0f);
            (void)effect->getParameter(effect, index);
            blocks.store(block + 1);
        }
        counter->unmark();
    });
    int paints = 0;
    const bool ran = pumpUntil(editor, paints, [&] { return paints >= kPaints && blocks.load() >= kBlocks; });
    stop = true;
    audio.join();
    const bool painted = anyLit(printedFrame(editor));
    const std::string violations = testing_support::describeCalls(*counter, testing_support::isWaitFree);
    counter.reset();
    plugin->dispatch(effEditClose);

    EXPECT_TRUE(ran) << paints << " paints, " << blocks.load() << " blocks";
    EXPECT_TRUE(painted);
    EXPECT_EQ(violations, "");
}

}  // namespace

}  // namespace windows_gui_test
