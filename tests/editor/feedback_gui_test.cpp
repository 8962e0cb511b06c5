// FEEDBACK pressed through real input in the built plug-in's editor under an X server: the
// report lands on disk with a picture of the editor, the summary is on the clipboard while the
// message box asks, and the answer is given on the keyboard.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <set>
#include <string>
#include <thread>

#include "tests/diagnostics/report_fixture.h"
#include "tests/editor/host_window.h"
#include "tests/platform/selection_reader.h"
#include "tests/support/plugin_fixture.h"
#include "tests/support/x_server_suite.h"

#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace {

using editor_test::HostWindow;
using report_fixture::bmpPixel;
using report_fixture::readWhole;

constexpr uint32_t kHeaderBand = 0x080B12;  // (8, 11, 18)
constexpr int kFeedbackX = 976;             // the FEEDBACK button in the header strip
constexpr int kFeedbackY = 20;

class FeedbackButton : public test_support::XServerSuite, protected report_fixture::ReportEnvironment {
protected:
    void SetUp() override {
        // A skip or failure here ends SetUp early, but TearDown still runs, which is why it checks
        // plugin_ for null.
        if (!server_->available()) GTEST_SKIP() << server_->skipReason();
        host_ = std::make_unique<HostWindow>();
        ASSERT_TRUE(host_->ready());
        int event = 0, error = 0, major = 0, minor = 0;
        if (!XTestQueryExtension(display(), &event, &error, &major, &minor)) GTEST_SKIP() << "no XTest";
        plugin_ = testing_support::loadPlugin();
        ASSERT_TRUE(plugin_);
        plugin_->start(48000.0f, 512);
        ASSERT_EQ(plugin_->dispatch(effEditOpen, 0, 0, host_->handle()), 1);
        // The header colour showing up at (600, 38) means the editor is drawn, so the tests start
        // with a button that can be pressed.
        ASSERT_TRUE(HostWindow::waitFor([&] { return host_->pixel(600, 38) == kHeaderBand; }));
    }
    void TearDown() override {
        if (plugin_) {
            // The editor closes before the plug-in, and the host window goes last, as it is the
            // editor's parent and display() is read from it. A test may already have closed the
            // editor, so effEditClose can arrive twice.
            plugin_->dispatch(effEditClose);
            plugin_->close();
        }
        host_.reset();
    }

    Display* display() const { return host_->display(); }

    void pressFeedback() {
        int rootX = 0, rootY = 0;
        Window child = 0;
        // XTest moves the pointer in root window coordinates, so the button's place in the host
        // window is translated first.
        XTranslateCoordinates(display(), host_->id(), DefaultRootWindow(display()), kFeedbackX, kFeedbackY, &rootX,
                              &rootY, &child);
        XTestFakeMotionEvent(display(), -1, rootX, rootY, CurrentTime);
        XTestFakeButtonEvent(display(), 1, True, CurrentTime);
        XTestFakeButtonEvent(display(), 1, False, CurrentTime);
        // XSync returns once the server has processed the events, not once the plug-in has
        // reacted, so callers wait for the result themselves.
        XSync(display(), False);
    }
    // Keys go to whichever window has the focus, so the box must hold it to receive them.
    void key(KeySym symbol) {
        const KeyCode code = XKeysymToKeycode(display(), symbol);
        XTestFakeKeyEvent(display(), code, True, CurrentTime);
        XTestFakeKeyEvent(display(), code, False, CurrentTime);
        XSync(display(), False);
    }

    Window focus() {
        Window focused = 0;
        int revert = 0;
        XGetInputFocus(display(), &focused, &revert);
        return focused;
    }

    // The mapped dialog transient for the host's window, or 0.
    Window dialog() { return test_support::findMappedTransientFor(display(), host_->id()); }

    std::vector<std::filesystem::path> reports() const {
        std::vector<std::filesystem::path> files;
        // The folder may not exist before the first report, and iterating a missing one would
        // throw.
        if (!std::filesystem::exists(feedback() / "reports")) return files;
        for (const auto& entry : std::filesystem::directory_iterator(feedback() / "reports"))
            files.push_back(entry.path());
        return files;
    }

    std::unique_ptr<HostWindow> host_;
    std::unique_ptr<host::LoadedPlugin> plugin_;
};

TEST_F(FeedbackButton, WritesTheReportAndPictureAndServesTheSummaryWhileTheBoxAsks) {
    pressFeedback();
    ASSERT_TRUE(HostWindow::waitFor([&] { return dialog() != 0; }));
    const Window box = dialog();
    EXPECT_TRUE(HostWindow::waitFor([&] { return focus() == box; }));

    // No waiting here: the report must already be on disk when the box appears.
    const auto files = reports();
    ASSERT_EQ(files.size(), 1u);
    // The file's stem is the report's id, and the JSON, the picture's name, the log entry and the
    // summary must all carry the same one.
    const std::string id = files[0].stem().string();
    const std::string json = readWhole(files[0]);
    EXPECT_NE(json.find("  \"id\": \"" + id + "\",\n"), std::string::npos);
    EXPECT_NE(json.find("  \"plugin\": \"NimbraVerb\",\n  \"version\": \"3.6.0\",\n"), std::string::npos);
    EXPECT_NE(json.find("  \"screenshot\": \"screenshots/" + id + ".bmp\",\n"), std::string::npos);
    EXPECT_TRUE(json.ends_with("  \"state\": {}\n}\n"));
    EXPECT_NE(readWhole(feedback() / "FEEDBACK_LOG.md").find("[View JSON](reports/" + id + ".json)"), std::string::npos);

    // The picture is the editor as it looks: its header band, and a frame's worth of colours.
    const std::string bmp = readWhole(feedback() / "screenshots" / (id + ".bmp"));
    // 54 header bytes plus 3 bytes for each of 1180 * 740 pixels, 2619654 in all. A row is 3540
    // bytes, a multiple of 4, so BMP needs no row padding.
    ASSERT_EQ(bmp.size(), 54u + 1180u * 740u * 3u);
    EXPECT_EQ(bmpPixel(bmp, 600, 38), kHeaderBand);
    std::set<uint32_t> colours;
    // Every seventh pixel both ways gives 169 * 106 = 17914 samples, enough to tell a drawn editor
    // from a blank or flat picture.
    for (int y = 0; y < 740; y += 7) {
        for (int x = 0; x < 1180; x += 7) colours.insert(bmpPixel(bmp, x, y));
    }
    EXPECT_GT(colours.size(), 200u);

    // The X server keeps no copy of the clipboard: its owner must answer each request, so this
    // works only if requests are handled while the box waits.
    const auto summary = selection_reader::clipboardText(display());
    ASSERT_TRUE(summary) << "the clipboard is served while the box is open";
    EXPECT_TRUE(summary->starts_with("### Nimbra Audio Diagnostic Report (`" + id + "`)\n"));
    EXPECT_NE(summary->find("- **Local Report File**: `" + files[0].string() + "`\n"), std::string::npos);

    // The host's own calls go on while the box waits for a person: the control lock is free.
    std::atomic<bool> answered{false};
    // On its own thread, since a call held up until the box closes would otherwise block this test
    // before it could press a key.
    std::thread hostCall([&] {
        plugin_->dispatch(effSetProgram, 0, 7);
        answered = true;
    });
    EXPECT_TRUE(HostWindow::waitFor([&] { return answered.load(); }));
    EXPECT_NE(dialog(), 0u);

    key(XK_Escape);  // No
    // Joined after the answer: a call stuck behind the box could then finish, and the test would
    // report the failure instead of hanging.
    hostCall.join();
    EXPECT_TRUE(HostWindow::waitFor([&] { return dialog() == 0; }));
    const std::vector<Window> editor = host_->children();
    ASSERT_EQ(editor.size(), 1u);
    EXPECT_TRUE(HostWindow::waitFor([&] { return focus() == editor[0]; })) << "the keys are the editor's again";
    EXPECT_TRUE(starts().empty());
    EXPECT_EQ(selection_reader::clipboardText(display()), summary) << "and the clipboard still holds the summary";
}

TEST_F(FeedbackButton, ThePictureIsTheFrameOnScreenInEitherRenderer) {
    for (const char* renderer : {"vector", "raster"}) {
        SCOPED_TRACE(renderer);
        // SetUp already opened the editor; it is closed so that the next open happens with the
        // renderer variable set.
        plugin_->dispatch(effEditClose);
        setenv("NIMBRA_RENDERER", renderer, 1);
        ASSERT_EQ(plugin_->dispatch(effEditOpen, 0, 0, host_->handle()), 1);
        ASSERT_TRUE(HostWindow::waitFor([&] { return host_->children().size() == 1 && host_->pixel(5, 700) != 0; }));
        // What the screen shows just before the press; only what animates moves until the capture.
        XImage* screen = XGetImage(display(), host_->id(), 0, 0, 1180, 740, AllPlanes, ZPixmap);
        ASSERT_NE(screen, nullptr);
        pressFeedback();
        ASSERT_TRUE(HostWindow::waitFor([&] { return dialog() != 0; }));
        const auto files = reports();
        ASSERT_FALSE(files.empty());
        const std::string bmp = readWhole(feedback() / "screenshots" / (files[0].stem().string() + ".bmp"));
        ASSERT_EQ(bmp.size(), 54u + 1180u * 740u * 3u);
        int same = 0;
        for (int y = 0; y < 740; ++y) {
            // The mask keeps the 24 colour bits, the form in which bmpPixel gives its value.
            for (int x = 0; x < 1180; ++x) same += bmpPixel(bmp, x, y) == (XGetPixel(screen, x, y) & 0xFFFFFF) ? 1 : 0;
        }
        XDestroyImage(screen);
        // Three quarters is 654900 of 873200 pixels; the rest leaves room for what animates
        // between the grab and the capture.
        EXPECT_GT(same, 1180 * 740 * 3 / 4) << "pixels as on screen: " << same;
        key(XK_Escape);
        ASSERT_TRUE(HostWindow::waitFor([&] { return dialog() == 0; }));
        // Emptied so that files[0] in the next round is that round's report.
        std::filesystem::remove_all(feedback());
    }
    unsetenv("NIMBRA_RENDERER");
}

TEST_F(FeedbackButton, YesOpensTheReportsFolderAndClosingTheEditorEndsAnOpenBox) {
    pressFeedback();
    ASSERT_TRUE(HostWindow::waitFor([&] { return dialog() != 0 && focus() == dialog(); }));
    key(XK_Return);
    EXPECT_TRUE(HostWindow::waitFor([&] { return starts().size() == 1; }));
    EXPECT_EQ(starts(), std::vector<std::string>{"xdg-open " + (feedback() / "reports").string()});

    pressFeedback();
    ASSERT_TRUE(HostWindow::waitFor([&] { return dialog() != 0; }));
    plugin_->dispatch(effEditClose);  // the host closes the editor under the box
    // Checked without waiting: the box and the editor's window must be gone by the time
    // effEditClose returns.
    EXPECT_EQ(dialog(), 0u);
    EXPECT_TRUE(host_->children().empty());
    EXPECT_EQ(starts().size(), 1u) << "a box ended by the close answers No";
}

}  // namespace
