// The update command through the real plug-in: a build that trusts a key made for the test,
// loaded by a host, its editor embedded in a window under Xvfb and clicked with real input, the
// release server on 127.0.0.1, pkexec, xdg-open and the updater as recording stand-ins.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "host/loaded_plugin.h"
#include "tests/editor/host_window.h"
#include "tests/support/http_test_server.h"
#include "tests/support/x_server_suite.h"
#include "tests/update/fake_programs.h"

#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr int kUpdateButtonX = 1060;
constexpr int kUpdateButtonY = 20;

std::string manifest(const std::string& build) {
    return R"({"plugins": {"NimbraVerb": {"version": "3.7.0", "build": )" + build +
           R"(, "url": "https://127.0.0.1/NimbraVerb", "notes": "A new hall"}}})";
}

// Signs with the secret half the build made for the test module.
std::string signWithBuildKey(const std::string& bytes) {
    std::ifstream in(NIMBRA_TEST_KEY_SECRET, std::ios::binary);
    unsigned char secret[crypto_sign_SECRETKEYBYTES];
    in.read(reinterpret_cast<char*>(secret), sizeof secret);
    std::string signature(crypto_sign_BYTES, '\0');
    crypto_sign_detached(reinterpret_cast<unsigned char*>(signature.data()), nullptr,
                         reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), secret);
    return signature;
}

std::string selfExecutable() {
    char path[4096];
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    return n > 0 ? std::string(path, static_cast<size_t>(n)) : std::string();
}

class UpdateEndToEnd : public update_test::PrivateHomeOn<test_support::XServerSuite> {
protected:
    void SetUp() override {
        PrivateHomeOn::SetUp();
        if (!server_->available()) GTEST_SKIP() << server_->skipReason();
        fakes_.emplace(root_);
        fakes_->pkexecAnswers("126");  // the user dismisses the prompt
        writeSettings("TunnelUrl=" + http_.url("/tunnel") + "\nReleaseHost=127.0.0.1:" + std::to_string(http_.port()) +
                      "\nRepositoryUrl=https://127.0.0.1/repository\nPortalUrl=https://127.0.0.1/portal\n");
        http_.respond("/tunnel/version_manifest.json", test_support::okResponse(manifest("20270101")));

        plugins_ = pluginFolder();
        fs::remove(plugins_ / "NimbraUpdater");
        fs::remove(plugins_ / "NimbraUpdater.sig");
        host_ = std::make_unique<editor_test::HostWindow>();
        ASSERT_TRUE(host_->ready());
        int event = 0, error = 0, major = 0, minor = 0;
        if (!XTestQueryExtension(host_->display(), &event, &error, &major, &minor)) GTEST_SKIP() << "no XTest";
        std::string loadError;
        plugin_ = host::LoadedPlugin::load((plugins_ / "NimbraVerb.so").string(), loadError);
        ASSERT_TRUE(plugin_) << loadError;
        plugin_->start(48000.0f, 512);
        ASSERT_EQ(plugin_->dispatch(effEditOpen, 0, 0, host_->handle()), 1);
    }
    void TearDown() override {
        if (plugin_) {
            plugin_->dispatch(effEditClose);
            plugin_.reset();
        }
        host_.reset();
        PrivateHomeOn::TearDown();
    }

    // The module in a folder of its own, as installed, so that its folder holds the updater. The
    // module stays loaded (it is linked -z nodelete) and keeps the name it was first loaded by, so
    // every test of one process uses the folder of the first. The folder is in the build tree and
    // stays after the process: the sanitizer's report at exit reads the module's symbols by name.
    static fs::path pluginFolder() {
        static const fs::path folder = [] {
            const fs::path first =
                fs::path(NIMBRA_TEST_PLUGIN_FOLDERS) / testing::UnitTest::GetInstance()->current_test_info()->name();
            fs::remove_all(first);
            fs::create_directories(first);
            fs::create_symlink(NIMBRA_TEST_KEY_PLUGIN, first / "NimbraVerb.so");
            return first;
        }();
        return folder;
    }
    void installUpdater(bool signedByTheBuildKey) {
        const std::string script = update_test::recordingScript(root_ / "updater.args");
        update_test::writeExecutable(plugins_ / "NimbraUpdater", script);
        const update_test::TestSigner stranger;
        update_test::writeWhole(plugins_ / "NimbraUpdater.sig",
                                signedByTheBuildKey ? signWithBuildKey(script) : stranger.sign(script));
    }
    void clickUpdateButton() {
        Display* d = host_->display();
        XTestFakeMotionEvent(d, -1, kUpdateButtonX, kUpdateButtonY, CurrentTime);
        XTestFakeButtonEvent(d, 1, True, CurrentTime);
        XTestFakeButtonEvent(d, 1, False, CurrentTime);
        XSync(d, False);
    }
    void tap(KeySym key) {
        Display* d = host_->display();
        XTestFakeKeyEvent(d, XKeysymToKeycode(d, key), True, CurrentTime);
        XTestFakeKeyEvent(d, XKeysymToKeycode(d, key), False, CurrentTime);
        XSync(d, False);
    }
    Window findPanel() const { return test_support::findMappedTransientFor(host_->display(), host_->id()); }
    Window waitForFocusedPanel() const {
        Window panel = 0;
        testing_support::waitUntil([&] {
            panel = findPanel();
            Window focus = 0;
            int revert = 0;
            XGetInputFocus(host_->display(), &focus, &revert);
            return panel != 0 && focus == panel;
        });
        return panel;
    }
    // The update button's fill, left of its label: amber while it reads "UPDATE!", green otherwise.
    bool buttonLooksAmber() const {
        const uint32_t pixel = host_->pixel(1029, 21);
        const uint32_t r = pixel >> 16, g = (pixel >> 8) & 0xFF, b = pixel & 0xFF;
        return r > g && g > b && r >= 50;
    }

    test_support::HttpTestServer http_;
    std::optional<update_test::FakePrograms> fakes_;
    fs::path plugins_;
    std::unique_ptr<editor_test::HostWindow> host_;
    std::unique_ptr<host::LoadedPlugin> plugin_;
};

TEST_F(UpdateEndToEnd, YesStartsTheSignedUpdaterDirectlyWhenPkexecIsDismissed) {
    installUpdater(true);
    EXPECT_FALSE(buttonLooksAmber());
    clickUpdateButton();
    ASSERT_TRUE(http_.waitForRequests(1, 30s));
    EXPECT_EQ(http_.requests()[0].target.rfind("/tunnel/version_manifest.json?t=", 0), 0u);
    ASSERT_NE(waitForFocusedPanel(), 0u);
    EXPECT_TRUE(editor_test::HostWindow::waitFor([&] { return buttonLooksAmber(); })) << "the button reads UPDATE!";

    tap(XK_Return);
    EXPECT_EQ(fakes_->waitForArguments("updater"),
              "--seed-dir\n" + plugins_.string() + "\n--relaunch\n" + selfExecutable() + "\n");
    const std::string pkexec = fakes_->waitForArguments("pkexec");
    EXPECT_EQ(fs::path(pkexec.substr(0, pkexec.find('\n'))).parent_path(), config_ / "NimbraAudio/staging");
    EXPECT_FALSE(fakes_->ran("xdg-open"));
}

TEST_F(UpdateEndToEnd, ABadlySignedUpdaterNeverRunsAndTheRepositoryOpens) {
    installUpdater(false);
    clickUpdateButton();
    ASSERT_NE(waitForFocusedPanel(), 0u);
    tap(XK_Return);
    EXPECT_EQ(fakes_->waitForArguments("xdg-open"), "https://127.0.0.1/repository\n");
    EXPECT_FALSE(fakes_->ran("pkexec"));
    EXPECT_FALSE(fakes_->ran("updater"));
}

TEST_F(UpdateEndToEnd, ClosingTheEditorEndsAStalledCheck) {
    // A byte every 250 ms never trips the stall time-out, so without the quit flag the close
    // would wait for the manifest's 10 s total cap: a bound well below that tells the two apart
    // however slow the machine is.
    test_support::ScriptedResponse trickle = test_support::okResponse(manifest("20270101"));
    trickle.tricklePieceBytes = 1;
    trickle.trickleInterval = 250ms;
    ASSERT_GT(trickle.body.size() * 250ms, 20s);
    http_.respond("/tunnel/version_manifest.json", trickle);
    clickUpdateButton();
    ASSERT_TRUE(http_.waitForRequests(1, 30s));
    const auto closing = std::chrono::steady_clock::now();
    EXPECT_EQ(plugin_->dispatch(effEditClose), 1);
    EXPECT_LT(std::chrono::steady_clock::now() - closing, 6s);
    EXPECT_EQ(findPanel(), 0u);
    plugin_.reset();
}

}  // namespace
