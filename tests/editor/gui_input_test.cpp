// The embedded editor under an X server, driven as a person drives it: real pointer, wheel and
// key events through XTest into the editor of the built plug-in, which a host window holds as a
// DAW does. Results are read back through the plug-in's host interface (parameters, programs,
// the state chunk, effEditKeyDown) and its automation notifications. The interactive mode of the
// host tool is run as a program and ended the two ways a person ends it.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <locale>
#include <mutex>
#include <atomic>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include "editor/vector/eq_node_layout.h"
#include "plugin/chunk_reader.h"
#include "plugin/parameter_table.h"
#include "presets/factory_preset.h"
#include "tests/support/plugin_fixture.h"
#include "tests/support/xvfb.h"

#include "tests/editor/host_window.h"

#include <X11/Xatom.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

extern char** environ;

namespace {

using editor_test::HostWindow;

constexpr uint32_t kHeaderBand = 0x080B12;  // (8, 11, 18)

int ignoreXErrors(Display*, XErrorEvent*) { return 0; }

struct Automation {
    int32_t index;
    float value;
};

/// One X server for the file's tests.
class XServerSuite : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        server_ = new test_support::XvfbDisplay();
        XSetErrorHandler(ignoreXErrors);
    }
    static void TearDownTestSuite() {
        delete server_;
        server_ = nullptr;
    }
    static test_support::XvfbDisplay* server_;
};

test_support::XvfbDisplay* XServerSuite::server_ = nullptr;

/// The built plug-in's editor in a host window, with XTest input and probes.
class GuiInput : public XServerSuite {
protected:
    void SetUp() override {
        if (!server_->available()) GTEST_SKIP() << server_->skipReason();
        host_ = std::make_unique<HostWindow>();
        ASSERT_TRUE(host_->ready());
        int event = 0, error = 0, major = 0, minor = 0;
        if (!XTestQueryExtension(host_->display(), &event, &error, &major, &minor)) GTEST_SKIP() << "no XTest";
        plugin_ = testing_support::loadPlugin();
        ASSERT_TRUE(plugin_);
        plugin_->start(48000.0f, 512);
        plugin_->context().onAutomate = [this](int32_t index, float value) {
            std::lock_guard lock(automationMutex_);
            automation_.push_back({index, value});
        };
        ASSERT_EQ(plugin_->dispatch(effEditOpen, 0, 0, host_->handle()), 1);
        ASSERT_TRUE(HostWindow::waitFor([&] { return host_->pixel(600, 38) == firstFramePixel_; }));
    }
    void TearDown() override {
        if (plugin_) {
            plugin_->dispatch(effEditClose);
            plugin_->close();
        }
    }

    // --- input ------------------------------------------------------------------------------------

    void moveTo(int x, int y) {
        int rootX = 0, rootY = 0;
        Window child = 0;
        XTranslateCoordinates(display(), host_->id(), DefaultRootWindow(display()), x, y, &rootX, &rootY, &child);
        XTestFakeMotionEvent(display(), -1, rootX, rootY, CurrentTime);
        XSync(display(), False);
    }
    void button(unsigned number, bool down) {
        XTestFakeButtonEvent(display(), number, down ? True : False, CurrentTime);
        XSync(display(), False);
    }
    void click(int x, int y, unsigned number = 1) {
        moveTo(x, y);
        button(number, true);
        button(number, false);
    }
    /// Both presses go to the server in one batch, so it stamps them within the double-click
    /// interval however loaded the machine is.
    void doubleClick(int x, int y) {
        moveTo(x, y);
        for (int i = 0; i < 2; ++i) {
            XTestFakeButtonEvent(display(), 1, True, CurrentTime);
            XTestFakeButtonEvent(display(), 1, False, CurrentTime);
        }
        XSync(display(), False);
    }
    void wheel(int x, int y, bool up) { click(x, y, up ? 4 : 5); }
    void dragUp(int x, int y, int pixels) {
        moveTo(x, y);
        button(1, true);
        moveTo(x, y - pixels);
        button(1, false);
    }
    void keyEvent(KeySym symbol, bool down) {
        XTestFakeKeyEvent(display(), XKeysymToKeycode(display(), symbol), down ? True : False, CurrentTime);
        XSync(display(), False);
    }
    void key(KeySym symbol) {
        keyEvent(symbol, true);
        keyEvent(symbol, false);
    }
    /// Digits and a final Return, typed on the keyboard once the editor holds the focus (a press
    /// gives it the focus as it handles the press, after the server has seen it).
    void typeAndReturn(const std::string& digits) {
        ASSERT_TRUE(HostWindow::waitFor([&] { return editorHasFocus(); }));
        for (const char c : digits) key(XK_0 + static_cast<KeySym>(c - '0'));
        key(XK_Return);
    }

    /// Waits until the editor has handled every event sent so far: one more wheel step on the model
    /// selector and back, each waited for (events reach the editor in order).
    void settle() {
        const float before = plugin_->getParameter(kParamModel);
        const bool up = before < 0.5f;
        wheel(290, 21, up);
        ASSERT_TRUE(HostWindow::waitFor([&] { return plugin_->getParameter(kParamModel) != before; }));
        wheel(292, 22, !up);
        ASSERT_TRUE(HostWindow::waitFor([&] { return plugin_->getParameter(kParamModel) == before; }));
    }

    // --- reading back -------------------------------------------------------------------------------

    bool editorHasFocus() {
        Window focus = 0;
        int revert = 0;
        XGetInputFocus(display(), &focus, &revert);
        const std::vector<Window> children = host_->children();
        return children.size() == 1 && focus == children[0];
    }

    bool parameterBecomes(int32_t index, float expected, float tolerance = 1e-4f) {
        const bool reached =
            HostWindow::waitFor([&] { return std::fabs(plugin_->getParameter(index) - expected) <= tolerance; });
        if (!reached) ADD_FAILURE() << "parameter " << index << " is " << plugin_->getParameter(index) << ", not " << expected;
        return reached;
    }
    std::vector<Automation> automation() {
        std::lock_guard lock(automationMutex_);
        return automation_;
    }
    int automationCount(int32_t index) {
        int n = 0;
        for (const Automation& a : automation()) n += a.index == index ? 1 : 0;
        return n;
    }
    int32_t program() { return static_cast<int32_t>(plugin_->dispatch(effGetProgram)); }

    /// The highlight of the vault's selected category row (a clear blue) at row c.
    bool vaultShowsCategory(int c) {
        const uint32_t p = host_->pixel(174, 110 + 38 * c);
        return (p & 0xFF) > 70 && ((p >> 8) & 0xFF) > 45 && ((p >> 16) & 0xFF) < 60;
    }

    /// True while an override-redirect window (the popup menu) is mapped on the screen.
    bool popupShown() {
        Window root = 0, parent = 0;
        Window* children = nullptr;
        unsigned count = 0;
        bool shown = false;
        if (XQueryTree(display(), DefaultRootWindow(display()), &root, &parent, &children, &count) == 0) return false;
        for (unsigned i = 0; i < count; ++i) {
            XWindowAttributes a{};
            if (XGetWindowAttributes(display(), children[i], &a) != 0 && a.override_redirect && a.map_state == IsViewable) {
                shown = true;
            }
        }
        if (children != nullptr) XFree(children);
        return shown;
    }

    ChunkState state() {
        void* data = nullptr;
        const VstIntPtr length = plugin_->dispatch(effGetChunk, 0, 0, &data);
        ChunkState s;
        EXPECT_TRUE(length > 0 && parseChunk(static_cast<const uint8_t*>(data), static_cast<size_t>(length), s));
        return s;
    }
    /// Loads the current state with these post-EQ bands instead.
    void loadBands(const std::vector<ChunkEqBand>& bands) {
        void* data = nullptr;
        const VstIntPtr length = plugin_->dispatch(effGetChunk, 0, 0, &data);
        std::string text(static_cast<const char*>(data), static_cast<size_t>(length));
        const ChunkState current = state();
        std::ostringstream out;
        out.imbue(std::locale::classic());
        out << text.substr(0, text.find("EQ1 ") + 4) << bands.size();
        for (size_t k = 0; k < current.decayBandHz.size(); ++k) out << ' ' << current.decayBandHz[k] << ' ' << current.decayBandMult[k];
        for (const ChunkEqBand& b : bands) out << ' ' << b.freqHz << ' ' << b.gainDb << ' ' << b.q << ' ' << b.type;
        out << " END";
        std::string chunk = out.str();
        ASSERT_EQ(plugin_->dispatch(effSetChunk, 0, static_cast<VstIntPtr>(chunk.size()), chunk.data()), 1) << chunk;
    }
    std::vector<ChunkEqBand> bands() {
        const ChunkState s = state();
        return {s.bands.begin(), s.bands.begin() + s.bandCount};
    }
    static std::pair<int, int> nodeOf(const ChunkEqBand& b) {
        const platform::Point p = editor::vector::postNodeCentre(b.freqHz, b.gainDb, b.type, b.q);
        return {static_cast<int>(std::lround(p.x)), static_cast<int>(std::lround(p.y))};
    }
    void hideDecayLayer() { click(790, 717); }  // so that only post-EQ nodes answer

    Display* display() const { return host_->display(); }

    std::unique_ptr<HostWindow> host_;
    std::unique_ptr<host::LoadedPlugin> plugin_;
    uint32_t firstFramePixel_ = kHeaderBand;  ///< at (600, 38) once the first frame is on screen
    std::mutex automationMutex_;
    std::vector<Automation> automation_;
};

TEST_F(GuiInput, AKnobDragCountsEightyPixelsPerMoveAndShiftMovesAThird) {
    plugin_->setParameter(kParamBright, 0.2f);
    dragUp(114, 118, 100);
    ASSERT_TRUE(parameterBecomes(kParamBright, 0.2f + 0.48f));
    // The host is told after the value is set: wait for the notification too.
    ASSERT_TRUE(HostWindow::waitFor([&] {
        const std::vector<Automation> all = automation();
        return !all.empty() && std::fabs(all.back().value - 0.68f) <= 1e-5f;
    }));
    const std::vector<Automation> told = automation();
    EXPECT_EQ(told.back().index, kParamBright);
    EXPECT_NEAR(told.back().value, 0.68f, 1e-5);

    plugin_->setParameter(kParamDecay, 0.0f);
    dragUp(790, 118, 100);
    ASSERT_TRUE(parameterBecomes(kParamDecay, 0.624f / 1.3f));
    plugin_->setParameter(kParamPredelay, 0.0f);
    dragUp(247, 717, 100);  // the Pre footer slider
    ASSERT_TRUE(parameterBecomes(kParamPredelay, 120.0f / 500.0f));

    plugin_->setParameter(kParamBright, 0.2f);
    keyEvent(XK_Shift_L, true);
    dragUp(120, 120, 100);
    keyEvent(XK_Shift_L, false);
    EXPECT_TRUE(parameterBecomes(kParamBright, 0.2f + 0.16f));
}

TEST_F(GuiInput, TheWheelOnTheModelSelectorWrapsAroundWithoutNotifying) {
    plugin_->setParameter(kParamModel, 1.0f);
    wheel(300, 20, true);
    ASSERT_TRUE(parameterBecomes(kParamModel, 0.0f));
    wheel(310, 22, false);
    ASSERT_TRUE(parameterBecomes(kParamModel, 1.0f));
    EXPECT_EQ(automationCount(kParamModel), 0);
}

TEST_F(GuiInput, TheModelMenuSetsTheChosenModelAndLeavesTheHostFreeWhileItIsOpen) {
    plugin_->setParameter(kParamModel, 0.0f);
    click(300, 21);
    ASSERT_TRUE(HostWindow::waitFor([&] { return popupShown(); }));
    // The host's own calls go on while a person looks at the menu.
    std::atomic<bool> answered{false};
    std::thread hostCall([&] {
        plugin_->dispatch(effGetProgram);
        answered = true;
    });
    EXPECT_TRUE(HostWindow::waitFor([&] { return answered.load(); }));
    // Items are 24 pixels high below a 4-pixel margin: "Concert Hall" is the fourth.
    click(260, 36 + 4 + 3 * 24 + 12);
    hostCall.join();
    ASSERT_TRUE(parameterBecomes(kParamModel, 3.0f / 15.0f));
    EXPECT_TRUE(HostWindow::waitFor([&] { return !popupShown(); }));
    EXPECT_EQ(automationCount(kParamModel), 0);
}

TEST_F(GuiInput, ARightPressOnSpaceRestoresItsDefaultAndNotifies) {
    plugin_->setParameter(kParamSpace, 0.9f);
    click(590, 134, 3);
    ASSERT_TRUE(parameterBecomes(kParamSpace, 0.45f));
    ASSERT_TRUE(HostWindow::waitFor([&] { return automationCount(kParamSpace) == 1; }));
    EXPECT_NEAR(automation().back().value, 0.45f, 1e-6);
}

TEST_F(GuiInput, TypedValuesSetTheLastPressedControl) {
    click(247, 717);  // Pre slider
    typeAndReturn("250");
    EXPECT_TRUE(parameterBecomes(kParamPredelay, 0.5f));

    plugin_->setParameter(kParamDecay, 0.5f);  // decay multiplier 1.0
    click(590, 134);
    typeAndReturn("3");
    EXPECT_TRUE(parameterBecomes(kParamSpace, static_cast<float>(std::log(12.0) / std::log(48.0))));

    click(790, 118);  // Decay: fifteen zeros fit, a sixteenth character (5) does not
    typeAndReturn("0000000000000005");
    EXPECT_TRUE(parameterBecomes(kParamDecay, 0.0f, 0.0f));
    EXPECT_EQ(automationCount(kParamPredelay) + automationCount(kParamSpace) + automationCount(kParamDecay), 0);
}

TEST_F(GuiInput, TheVaultOpensFromThePresetNameAndLoadsWhatIsPicked) {
    click(560, 21);
    ASSERT_TRUE(HostWindow::waitFor([&] { return vaultShowsCategory(0); }));
    click(280, 104 + 38 * 3 + 10);
    ASSERT_TRUE(HostWindow::waitFor([&] { return vaultShowsCategory(3); }));
    std::array<int, kPresetFilterCapacity> rows{};
    ASSERT_GT(filterPresetsByCategory(3, rows), 1);
    click(600, 106 + 34 + 12);
    ASSERT_TRUE(HostWindow::waitFor([&] { return program() == rows[1]; })) << program();

    plugin_->dispatch(effSetProgram, 0, 0);
    ASSERT_TRUE(HostWindow::waitFor([&] { return editorHasFocus(); }));
    key(XK_Up);
    ASSERT_TRUE(HostWindow::waitFor([&] { return program() == 111; })) << program();
    EXPECT_TRUE(vaultShowsCategory(3)) << "still open";

    // A press outside the panel closes it and does not reach the Mix knob beneath.
    plugin_->setParameter(kParamMix, 0.5f);
    dragUp(1066, 118, 60);
    ASSERT_TRUE(HostWindow::waitFor([&] { return !vaultShowsCategory(3); }));
    settle();
    EXPECT_FLOAT_EQ(plugin_->getParameter(kParamMix), 0.5f);
    EXPECT_EQ(automationCount(kParamMix), 0);
}

TEST_F(GuiInput, ForwardedKeysReachTheOpenVaultOnly) {
    click(560, 21);
    ASSERT_TRUE(HostWindow::waitFor([&] { return vaultShowsCategory(0); }));
    EXPECT_EQ(plugin_->dispatch(effEditKeyDown, 'a', 0), 0);
    EXPECT_EQ(plugin_->dispatch(effEditKeyDown, 0, VKEY_ESCAPE), 1);
    EXPECT_TRUE(HostWindow::waitFor([&] { return !vaultShowsCategory(0); }));
    EXPECT_EQ(plugin_->dispatch(effEditKeyDown, 0, VKEY_ESCAPE), 0) << "closed: the host keeps Escape";
}

TEST_F(GuiInput, DraggingAHighPassNodeRaisesItsQAndLeavesItsGain) {
    std::vector<ChunkEqBand> b = bands();
    ASSERT_EQ(b.size(), 6u);
    b[2] = {850.0f, 1.5f, 1.4f, 1};
    loadBands(b);
    hideDecayLayer();
    const auto [x, y] = nodeOf(b[2]);
    dragUp(x, y, 40);
    ASSERT_TRUE(HostWindow::waitFor([&] { return bands()[2].q > 1.5f; })) << bands()[2].q;
    EXPECT_EQ(bands()[2].gainDb, 1.5f);
    EXPECT_EQ(bands()[2].freqHz, 850.0f);
}

TEST_F(GuiInput, ADoubleClickOnEmptyDisplaySpaceAddsABandUntilTwentyFour) {
    doubleClick(600, 300);
    ASSERT_TRUE(HostWindow::waitFor([&] { return bands().size() == 7; })) << bands().size();
    EXPECT_NEAR(bands()[6].gainDb, 36.0f * (370.0f / 434.0f) - 18.0f, 0.01f);

    std::vector<ChunkEqBand> full = bands();
    while (full.size() < 24) full.push_back({40.0f + 30.0f * static_cast<float>(full.size()), -15.0f, 1.0f, 0});
    loadBands(full);
    doubleClick(700, 280);
    settle();
    EXPECT_EQ(bands().size(), 24u);
}

TEST_F(GuiInput, RightPressesWalkBandTwosTypeAndDeleteBandSeven) {
    hideDecayLayer();
    for (const int32_t expected : {1, 2, 3}) {
        const auto [x, y] = nodeOf(bands()[2]);
        click(x, y, 3);
        ASSERT_TRUE(HostWindow::waitFor([&] { return bands()[2].type == expected; })) << bands()[2].type;
    }
    std::vector<ChunkEqBand> b = bands();
    b.push_back({150.0f, 9.0f, 1.0f, 0});
    b.push_back({4000.0f, -9.0f, 1.0f, 0});
    loadBands(b);
    const auto [x, y] = nodeOf(b[7]);
    click(x, y, 3);
    ASSERT_TRUE(HostWindow::waitFor([&] { return bands().size() == 7; })) << bands().size();
    EXPECT_EQ(bands()[6].freqHz, 150.0f);
}

TEST_F(GuiInput, DeleteRemovesASelectedAddedBandAndIgnoresTheDefaultOnes) {
    std::vector<ChunkEqBand> b = bands();
    b.push_back({150.0f, 9.0f, 1.0f, 0});
    loadBands(b);
    hideDecayLayer();
    const auto [x3, y3] = nodeOf(b[3]);
    click(x3, y3);
    ASSERT_TRUE(HostWindow::waitFor([&] { return editorHasFocus(); }));
    key(XK_Delete);
    key(XK_BackSpace);
    settle();
    EXPECT_EQ(bands().size(), 7u);
    const auto [x6, y6] = nodeOf(b[6]);
    click(x6, y6);
    key(XK_Delete);
    ASSERT_TRUE(HostWindow::waitFor([&] { return bands().size() == 6; })) << bands().size();
}

// --- the raster frame ---------------------------------------------------------------------------

/// The editor forced to the raster frame, as a user forces it: the environment variable read
/// when the editor opens.
class RasterGuiInput : public GuiInput {
protected:
    void SetUp() override {
        setenv("NIMBRA_RENDERER", "raster", 1);
        firstFramePixel_ = 0x070A0F;  // the raster frame's window background
        GuiInput::SetUp();
    }
    void TearDown() override {
        GuiInput::TearDown();
        unsetenv("NIMBRA_RENDERER");
    }
};

TEST_F(RasterGuiInput, ModelButtonsFreezeAndKnobsWorkWhereTheRasterFrameDrawsThem) {
    click(596, 61);  // HALL
    ASSERT_TRUE(parameterBecomes(kParamModel, 3.0f / 15.0f));
    click(530, 698);  // FREEZE
    ASSERT_TRUE(parameterBecomes(kParamFreeze, 1.0f));

    plugin_->setParameter(kParamPredelay, 0.0f);
    dragUp(185, 600, 40);  // PRE-DELAY: 250 ms per unit of travel
    ASSERT_TRUE(parameterBecomes(kParamPredelay, 40 * 0.006f * 250.0f / 500.0f));
    EXPECT_GE(automationCount(kParamPredelay), 1);

    doubleClick(650, 595);  // DRY / WET, a typed value
    typeAndReturn("25");
    ASSERT_TRUE(parameterBecomes(kParamMix, 0.25f));
}

TEST_F(RasterGuiInput, ANodeDragsOnTheAnalysisDisplayAndAVaultRowLoadsItsProgram) {
    std::vector<ChunkEqBand> b = bands();
    b[2] = {800.0f, 12.0f, 1.0f, 0};  // a node above the topology view
    loadBands(b);
    click(900, 96);  // the DECAY EQ chip: only post-EQ nodes answer
    const auto [x, y] = nodeOf(b[2]);
    dragUp(x, y, 40);
    ASSERT_TRUE(HostWindow::waitFor([&] { return bands()[2].gainDb > 14.0f; })) << bands()[2].gainDb;

    click(160, 60);                // the program name opens the vault
    click(600, 106 + 34 * 5 + 10);  // row 5 of all programs
    ASSERT_TRUE(HostWindow::waitFor([&] { return program() == 5; })) << program();
}

// --- the host tool's interactive editor ----------------------------------------------------------

/// A 16-bit stereo WAV of a short decaying tone.
void writeToneWav(const std::string& path, int sampleRate, int frames) {
    std::ofstream out(path, std::ios::binary);
    auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    const uint32_t dataBytes = static_cast<uint32_t>(frames) * 4;
    out.write("RIFF", 4);
    u32(36 + dataBytes);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);
    u16(2);
    u32(static_cast<uint32_t>(sampleRate));
    u32(static_cast<uint32_t>(sampleRate) * 4);
    u16(4);
    u16(16);
    out.write("data", 4);
    u32(dataBytes);
    for (int i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / sampleRate;
        const auto s = static_cast<int16_t>(12000.0 * std::sin(2.0 * 3.14159265358979 * 440.0 * t) * std::exp(-6.0 * t));
        u16(static_cast<uint16_t>(s));
        u16(static_cast<uint16_t>(s));
    }
}

class InteractiveHostTool : public XServerSuite {
protected:
    void SetUp() override {
        if (!server_->available()) GTEST_SKIP() << server_->skipReason();
        display_ = XOpenDisplay(nullptr);
        ASSERT_NE(display_, nullptr);
        // ctest runs the cases of this suite side by side: each gets files of its own.
        const std::string stem = ::testing::TempDir() + "nimbraverb_interactive_" + std::to_string(getpid()) + "_" +
                                 ::testing::UnitTest::GetInstance()->current_test_info()->name();
        inPath_ = stem + "_in.wav";
        outPath_ = stem + "_out.wav";
        std::remove(outPath_.c_str());
        writeToneWav(inPath_, 48000, 24000);
    }
    void TearDown() override {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        if (display_ != nullptr) XCloseDisplay(display_);
        std::remove(inPath_.c_str());
        std::remove(outPath_.c_str());
    }

    void start() {
        std::vector<std::string> args{NIMBRA_HOST_TOOL, "editor", "--plugin", NIMBRA_PLUGIN_PATH, "--in", inPath_, "--out", outPath_};
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        ASSERT_EQ(posix_spawn(&pid_, argv[0], nullptr, nullptr, argv.data(), environ), 0);
    }

    /// The tool's top-level window, once it holds the embedded editor.
    Window toolWindow() {
        Window root = 0, parent = 0;
        Window* children = nullptr;
        unsigned count = 0;
        Window found = 0;
        if (XQueryTree(display_, DefaultRootWindow(display_), &root, &parent, &children, &count) == 0) return 0;
        for (unsigned i = 0; i < count && found == 0; ++i) {
            char* name = nullptr;
            if (XFetchName(display_, children[i], &name) != 0 && name != nullptr) {
                if (std::string(name) == "NimbraVerb" && childCount(children[i]) == 1) found = children[i];
                XFree(name);
            }
        }
        if (children != nullptr) XFree(children);
        return found;
    }
    unsigned childCount(Window window) {
        Window root = 0, parent = 0;
        Window* children = nullptr;
        unsigned count = 0;
        if (XQueryTree(display_, window, &root, &parent, &children, &count) == 0) return 0;
        if (children != nullptr) XFree(children);
        return count;
    }
    void askToClose(Window window) {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = XInternAtom(display_, "WM_PROTOCOLS", False);
        event.xclient.format = 32;
        event.xclient.data.l[0] = static_cast<long>(XInternAtom(display_, "WM_DELETE_WINDOW", False));
        event.xclient.data.l[1] = CurrentTime;
        XSendEvent(display_, window, False, NoEventMask, &event);
        XSync(display_, False);
    }
    /// The tool's exit code once it has ended, or -1 when it does not end within the wait.
    int exitCode() {
        int status = 0;
        pid_t done = 0;
        HostWindow::waitFor([&] { return (done = waitpid(pid_, &status, WNOHANG)) == pid_; });
        if (done != pid_) return -1;
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    long outputBytes() {
        std::ifstream in(outPath_, std::ios::binary | std::ios::ate);
        return in ? static_cast<long>(in.tellg()) : -1;
    }
    /// The output file holds its header and at least one block of audio (the tool writes each
    /// block as it plays it).
    bool audioWritten() { return outputBytes() > kWavHeaderBytes + kBlockBytes; }

    static constexpr long kWavHeaderBytes = 44;
    static constexpr long kBlockBytes = 512 * 2 * 3;  // 512 frames of 24-bit stereo

    Display* display_ = nullptr;
    pid_t pid_ = -1;
    std::string inPath_;
    std::string outPath_;
};

TEST_F(InteractiveHostTool, ClosingTheWindowEndsItAndWritesWhatWasPlayed) {
    start();
    Window window = 0;
    ASSERT_TRUE(HostWindow::waitFor([&] { return (window = toolWindow()) != 0; }));
    ASSERT_TRUE(HostWindow::waitFor([&] { return audioWritten(); }));
    askToClose(window);
    EXPECT_EQ(exitCode(), 0);
    EXPECT_TRUE(audioWritten()) << "a WAV header and what was played: " << outputBytes() << " bytes";
}

TEST_F(InteractiveHostTool, CtrlCEndsItToo) {
    start();
    ASSERT_TRUE(HostWindow::waitFor([&] { return toolWindow() != 0 && audioWritten(); }));
    kill(pid_, SIGINT);
    EXPECT_EQ(exitCode(), 0);
    EXPECT_TRUE(audioWritten()) << outputBytes() << " bytes";
}

}  // namespace
