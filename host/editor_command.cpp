// The editor subcommand: a real top-level X window with the editor embedded through
// effEditOpen. With --screenshot it clicks the theme and ADVANCED buttons through XTest, captures
// the window with XGetImage and closes; without, it stays open for a person to use, with audio
// looped through the plug-in in real time, until the window is closed or Ctrl-C.

#include "host/editor_command.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <cairo.h>

#include <poll.h>
#include <signal.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>
#include <cstddef>
#include <cstdint>

#include "host/demo_signal.h"
#include "host/live_audio.h"
#include "host/loaded_plugin.h"
#include "host/option_values.h"
#include "host/wav_file.h"

namespace host {

namespace {

struct EditorOptions {
    std::string pluginPath;
    std::string screenshot;  // empty: the interactive editor
    int frames = 30;
    int program = -1;
    int theme = 0;
    bool advanced = false;
    bool picturesOnly = false;  // --frames, --theme or --advanced given
    std::string inPath;         // interactive: the sound to loop ("" the demo signal)
    std::string outPath;        // interactive: where the output goes ("" dropped)
    std::string renderer;       // "raster" or "vector"; "" leaves the choice to the plug-in
    std::vector<std::pair<int, float>> params;  // index, normalized value, set after the program
};

constexpr int kBlockSize = 512;
constexpr int kIdlePollMs = 50;  // how often the interactive loop looks at Ctrl-C and idles the editor

// Set by SIGINT and SIGTERM while the interactive editor runs.
volatile std::sig_atomic_t stopRequested = 0;

void requestStop(int) { stopRequested = 1; }

/// Turns Ctrl-C and SIGTERM into a request to close the editor, for as long as it lives.
class StopSignals {
public:
    StopSignals() {
        struct sigaction action {};
        action.sa_handler = requestStop;
        sigemptyset(&action.sa_mask);
        sigaction(SIGINT, &action, &previousInt_);
        sigaction(SIGTERM, &action, &previousTerm_);
    }
    ~StopSignals() {
        sigaction(SIGINT, &previousInt_, nullptr);
        sigaction(SIGTERM, &previousTerm_, nullptr);
    }
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

private:
    struct sigaction previousInt_ {};
    struct sigaction previousTerm_ {};
};

constexpr auto kFramePeriod = std::chrono::milliseconds(16);
// The editor has drawn what it was sent once its picture has changed and then held still for
// this many frames (its animations have ended); the tool waits that long at most for it.
constexpr int kStillFrames = 3;
constexpr auto kDrawPatience = std::chrono::seconds(20);

bool parseEditorOptions(int argc, char** argv, EditorOptions& options) {
    for (int i = 2; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--advanced") {
            options.advanced = true;
            options.picturesOnly = true;
            continue;
        }
        if (i + 1 >= argc) {
            std::fprintf(stderr, "nimbraverb: %s needs a value\n", arg.c_str());
            return false;
        }
        const char* v = argv[++i];
        bool ok = true;
        if (arg == "--screenshot") options.screenshot = v;
        else if (arg == "--plugin") options.pluginPath = v;
        else if (arg == "--frames") ok = parseInt(v, 1, 100000, options.frames);
        else if (arg == "--program") ok = parseInt(v, 0, 1 << 20, options.program);
        else if (arg == "--theme") ok = parseInt(v, 0, 2, options.theme);
        else if (arg == "--in") options.inPath = v;
        else if (arg == "--out") options.outPath = v;
        else if (arg == "--renderer") {
            ok = std::strcmp(v, "raster") == 0 || std::strcmp(v, "vector") == 0;
            if (ok) options.renderer = v;
        } else if (arg == "--param") {
            std::pair<int, float> p;
            ok = parseParam(v, p);
            if (ok) options.params.push_back(p);
        } else {
            std::fprintf(stderr, "nimbraverb: unknown option %s\n", arg.c_str());
            return false;
        }
        if (!ok) {
            std::fprintf(stderr, "nimbraverb: bad value for %s: %s\n", arg.c_str(), v);
            return false;
        }
        if (arg == "--frames" || arg == "--theme") options.picturesOnly = true;
    }
    if (options.screenshot.empty() && options.picturesOnly) {
        std::fprintf(stderr, "nimbraverb: --frames, --theme and --advanced need --screenshot FILE.png\n");
        return false;
    }
    if (!options.screenshot.empty() && (!options.inPath.empty() || !options.outPath.empty())) {
        std::fprintf(stderr, "nimbraverb: --in and --out belong to the interactive editor (without --screenshot)\n");
        return false;
    }
    return true;
}

/// The host's side of one embedding: its display connection and top-level window.
class HostFrame {
public:
    HostFrame(Display* display, int width, int height) : display_(display), width_(width), height_(height) {
        const int screen = DefaultScreen(display_);
        window_ = XCreateSimpleWindow(display_, RootWindow(display_, screen), 0, 0, static_cast<unsigned>(width),
                                      static_cast<unsigned>(height), 0, BlackPixel(display_, screen),
                                      BlackPixel(display_, screen));
        XStoreName(display_, window_, "NimbraVerb");
        // A fixed size, and the window manager's close button delivered as a message.
        XSizeHints* hints = XAllocSizeHints();
        if (hints != nullptr) {
            hints->flags = PMinSize | PMaxSize;
            hints->min_width = hints->max_width = width;
            hints->min_height = hints->max_height = height;
            XSetWMNormalHints(display_, window_, hints);
            XFree(hints);
        }
        wmProtocols_ = XInternAtom(display_, "WM_PROTOCOLS", False);
        wmDeleteWindow_ = XInternAtom(display_, "WM_DELETE_WINDOW", False);
        XSetWMProtocols(display_, window_, &wmDeleteWindow_, 1);
        XSelectInput(display_, window_, StructureNotifyMask);
        XMapWindow(display_, window_);
        XEvent event;
        do {
            XNextEvent(display_, &event);
        } while (event.type != MapNotify);
        blank_ = pixels();
    }
    ~HostFrame() {
        XDestroyWindow(display_, window_);
        XSync(display_, False);
    }
    HostFrame(const HostFrame&) = delete;
    HostFrame& operator=(const HostFrame&) = delete;

    void* handle() const { return reinterpret_cast<void*>(static_cast<uintptr_t>(window_)); }

    /// Drains the host's events; true once the window was asked to close (WM_DELETE_WINDOW).
    bool closeRequested() {
        while (XPending(display_) > 0) {
            XEvent event;
            XNextEvent(display_, &event);
            if (event.type == ClientMessage && event.xclient.window == window_ &&
                event.xclient.message_type == wmProtocols_ &&
                static_cast<Atom>(event.xclient.data.l[0]) == wmDeleteWindow_) {
                closing_ = true;
            }
            if (event.type == UnmapNotify && event.xunmap.window == window_) {
                std::printf("the editor hid its window; press Ctrl-C to end\n");
                std::fflush(stdout);
            }
        }
        return closing_;
    }

    /// Gives the host's loop one frame: drains its events and sleeps out the period.
    void runFrame() {
        while (XPending(display_) > 0) {
            XEvent event;
            XNextEvent(display_, &event);
        }
        std::this_thread::sleep_for(kFramePeriod);
    }

    /// A left click at a window point, through the server as a user's click.
    void click(int x, int y) {
        int rootX = 0;
        int rootY = 0;
        Window child = 0;
        XTranslateCoordinates(display_, window_, DefaultRootWindow(display_), x, y, &rootX, &rootY, &child);
        XTestFakeMotionEvent(display_, -1, rootX, rootY, CurrentTime);
        XTestFakeButtonEvent(display_, 1, True, CurrentTime);
        XTestFakeButtonEvent(display_, 1, False, CurrentTime);
        XSync(display_, False);
    }

    /// The window's pixels as on screen (empty when they cannot be read).
    std::string pixels() const {
        XImage* image = XGetImage(display_, window_, 0, 0, static_cast<unsigned>(width_), static_cast<unsigned>(height_),
                                  AllPlanes, ZPixmap);
        if (image == nullptr) return {};
        std::string bytes(image->data, static_cast<size_t>(image->bytes_per_line) * static_cast<size_t>(image->height));
        XDestroyImage(image);
        return bytes;
    }
    /// The pixels of the empty window, before the editor drew into it.
    const std::string& blank() const { return blank_; }

    /// Runs frames until the picture differs from `before` and then holds still: the editor has
    /// drawn what it was sent, however long that takes on a busy machine. False after kDrawPatience.
    bool waitUntilDrawnAfter(const std::string& before) {
        const auto deadline = std::chrono::steady_clock::now() + kDrawPatience;
        std::string last = pixels();
        bool changed = last != before;
        int stillFrames = 0;
        while (std::chrono::steady_clock::now() < deadline) {
            runFrame();
            std::string now = pixels();
            if (!changed) {
                changed = now != before;
            } else if (now == last) {
                if (++stillFrames >= kStillFrames) return true;
            } else {
                stillFrames = 0;
            }
            last = std::move(now);
        }
        return false;
    }

    /// The window as on screen (the editor included) as a PNG; false when it could not be had.
    bool writePng(const std::string& path) const {
        XImage* image = XGetImage(display_, window_, 0, 0, static_cast<unsigned>(width_), static_cast<unsigned>(height_),
                                  AllPlanes, ZPixmap);
        if (image == nullptr) return false;
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width_, height_);
        bool ok = cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS;
        if (ok) {
            unsigned char* data = cairo_image_surface_get_data(surface);
            const int stride = cairo_image_surface_get_stride(surface);
            for (int y = 0; y < height_; ++y) {
                auto* row = reinterpret_cast<uint32_t*>(data + static_cast<ptrdiff_t>(y) * stride);
                for (int x = 0; x < width_; ++x) row[x] = rgbOf(image, XGetPixel(image, x, y));
            }
            cairo_surface_mark_dirty(surface);
            ok = cairo_surface_write_to_png(surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
        }
        cairo_surface_destroy(surface);
        XDestroyImage(image);
        return ok;
    }

    int width() const { return width_; }
    int height() const { return height_; }

private:
    static uint32_t channel(unsigned long pixel, unsigned long mask) {
        if (mask == 0) return 0;
        int shift = 0;
        while (((mask >> shift) & 1u) == 0) ++shift;
        const unsigned long bits = mask >> shift;
        const unsigned long value = (pixel & mask) >> shift;
        return static_cast<uint32_t>(bits == 0xFF ? value : value * 255 / bits);
    }
    static uint32_t rgbOf(const XImage* image, unsigned long pixel) {
        return (channel(pixel, image->red_mask) << 16) | (channel(pixel, image->green_mask) << 8) |
               channel(pixel, image->blue_mask);
    }

    Display* display_;
    Window window_ = 0;
    int width_;
    int height_;
    Atom wmProtocols_ = 0;
    Atom wmDeleteWindow_ = 0;
    bool closing_ = false;
    std::string blank_;
};

// The editor's size as the plug-in reports it; false (after saying why) when unusable.
bool editorSize(LoadedPlugin& plugin, int& width, int& height) {
    ERect* rect = nullptr;
    if (plugin.dispatch(effEditGetRect, 0, 0, &rect) == 0 || rect == nullptr) {
        std::fprintf(stderr, "nimbraverb: the plug-in reports no editor size\n");
        return false;
    }
    width = rect->right - rect->left;
    height = rect->bottom - rect->top;
    if (width < 1 || height < 1 || width > 8192 || height > 8192) {
        std::fprintf(stderr, "nimbraverb: unusable editor size %d x %d\n", width, height);
        return false;
    }
    return true;
}

bool selectProgram(LoadedPlugin& plugin, int program) {
    if (program < 0) return true;
    if (program >= plugin.effect()->numPrograms) {
        std::fprintf(stderr, "nimbraverb: program %d does not exist (0..%d)\n", program, plugin.effect()->numPrograms - 1);
        return false;
    }
    plugin.dispatch(effSetProgram, 0, program);
    return true;
}

// The host's start sequence, the program, a top-level window of the editor's size and
// effEditOpen into it, as a DAW does. Returns 0 with `frame` holding the window, else the exit
// code (2 for a program that does not exist).
int startAndEmbed(Display* display, LoadedPlugin& plugin, float sampleRate, const EditorOptions& options,
                  std::unique_ptr<HostFrame>& frame) {
    plugin.start(sampleRate, kBlockSize);
    if (!selectProgram(plugin, options.program)) return 2;
    if (const int bad = applyParamOptions(plugin, options.params)) return bad;
    int width = 0;
    int height = 0;
    if (!editorSize(plugin, width, height)) return 1;
    frame = std::make_unique<HostFrame>(display, width, height);
    if (plugin.dispatch(effEditOpen, 0, 0, frame->handle()) == 0) {
        std::fprintf(stderr, "nimbraverb: the editor did not open\n");
        return 1;
    }
    return 0;
}

int takeScreenshot(Display* display, LoadedPlugin& plugin, const EditorOptions& options) {
    std::unique_ptr<HostFrame> owned;
    if (const int failed = startAndEmbed(display, plugin, 48000.0f, options, owned)) return failed;
    HostFrame& frame = *owned;
    bool drawn = frame.waitUntilDrawnAfter(frame.blank());
    const auto clickAndWait = [&](int x, int y) {
        const std::string before = frame.pixels();
        frame.click(x, y);
        drawn = frame.waitUntilDrawnAfter(before) && drawn;
    };
    // The theme button and the ADVANCED button of the editor's footer. Presses alternate between
    // two points of the button so that none counts as a double-click.
    for (int i = 0; i < options.theme; ++i) clickAndWait(i % 2 == 0 ? 60 : 120, 717);
    if (options.advanced) clickAndWait(629, 717);
    if (!drawn) std::fprintf(stderr, "nimbraverb: the editor did not settle within %d s; the picture may be incomplete\n",
                            static_cast<int>(kDrawPatience.count()));
    for (int i = 0; i < options.frames; ++i) {
        plugin.dispatch(effEditIdle);
        frame.runFrame();
    }
    const bool written = frame.writePng(options.screenshot);
    plugin.dispatch(effEditClose);
    plugin.close();
    if (!written) {
        std::fprintf(stderr, "nimbraverb: cannot write %s\n", options.screenshot.c_str());
        return 1;
    }
    std::printf("wrote %s (%d x %d, %d frames)\n", options.screenshot.c_str(), frame.width(), frame.height(), options.frames);
    return 0;
}

// Waits for the window's close button or Ctrl-C, idling the editor as a host does.
void runUntilClosed(Display* display, HostFrame& frame, LoadedPlugin& plugin) {
    pollfd connection{ConnectionNumber(display), POLLIN, 0};
    while (stopRequested == 0 && !frame.closeRequested()) {
        poll(&connection, 1, kIdlePollMs);  // EINTR on Ctrl-C: the loop condition sees it
        plugin.dispatch(effEditIdle);
    }
}

int runInteractive(Display* display, LoadedPlugin& plugin, const EditorOptions& options) {
    const StopSignals signals;  // from the start: a Ctrl-C while the window opens still ends cleanly
    StereoAudio input;
    std::string error;
    if (options.inPath.empty()) {
        input = makeDemoSignal(48000);
    } else if (!readAudioFile(options.inPath, input, error)) {
        std::fprintf(stderr, "nimbraverb: %s\n", error.c_str());
        return 1;
    }
    if (input.frames() == 0 || input.sampleRate < 8000 || input.sampleRate > 384000) {
        std::fprintf(stderr, "nimbraverb: %s holds no playable audio\n", options.inPath.c_str());
        return 1;
    }
    std::unique_ptr<HostFrame> owned;
    if (const int failed = startAndEmbed(display, plugin, static_cast<float>(input.sampleRate), options, owned)) {
        return failed;
    }
    HostFrame& frame = *owned;
    LiveAudio audio;
    if (!audio.start(plugin, input, kBlockSize, options.outPath, error)) {
        std::fprintf(stderr, "nimbraverb: %s\n", error.c_str());
        plugin.dispatch(effEditClose);
        return 1;
    }
    std::printf("playing %s in a loop at %d Hz; close the window or press Ctrl-C to end\n",
                options.inPath.empty() ? "the demo signal" : options.inPath.c_str(), input.sampleRate);
    std::fflush(stdout);

    runUntilClosed(display, frame, plugin);

    plugin.dispatch(effEditClose);
    audio.stop();
    const double seconds = static_cast<double>(audio.framesPlayed()) / input.sampleRate;
    plugin.close();
    if (options.outPath.empty()) {
        std::printf("played %.1f s\n", seconds);
    } else {
        std::printf("played %.1f s, the output is in %s\n", seconds, options.outPath.c_str());
    }
    return 0;
}

int embedEditor(Display* display, const EditorOptions& options) {
    std::string error;
    auto plugin = LoadedPlugin::load(options.pluginPath, error);
    if (!plugin) {
        std::fprintf(stderr, "nimbraverb: %s\n", error.c_str());
        return 1;
    }
    if (options.screenshot.empty()) return runInteractive(display, *plugin, options);
    return takeScreenshot(display, *plugin, options);
}

}  // namespace

int runEditorCommand(int argc, char** argv) {
    EditorOptions options;
    if (!parseEditorOptions(argc, argv, options)) return 2;
    if (options.pluginPath.empty()) options.pluginPath = defaultPluginPath();
    if (options.pluginPath.empty()) {
        std::fprintf(stderr, "nimbraverb: no plug-in found beside this program; name one with --plugin PATH\n");
        return 1;
    }
    // The plug-in reads the frame it is asked for when its editor opens.
    if (!options.renderer.empty()) setenv("NIMBRA_RENDERER", options.renderer.c_str(), 1);
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "nimbraverb: cannot open the X display (is DISPLAY set?)\n");
        return 1;
    }
    int event = 0, error = 0, major = 0, minor = 0;
    if ((options.theme > 0 || options.advanced) && !XTestQueryExtension(display, &event, &error, &major, &minor)) {
        std::fprintf(stderr, "nimbraverb: the X server has no XTest extension for --theme/--advanced\n");
        XCloseDisplay(display);
        return 1;
    }
    const int result = embedEditor(display, options);
    XCloseDisplay(display);
    return result;
}

}  // namespace host
