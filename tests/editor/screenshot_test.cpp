// Screenshots of the embedded editor taken by the command-line host's editor command under an X server
// (a real top-level window, the editor opened through effEditOpen, real clicks, XGetImage),
// probed at a few pixels per element for each theme.
#include <gtest/gtest.h>

#include <cairo.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <sys/wait.h>

#include "tests/support/xvfb.h"

namespace {

// Runs the host tool as a child process, loads the PNG it writes and compares single pixels with
// colours worked out from the expected fills. Gradients are computed by interpolating between
// stops and translucent fills by blending over what lies below, so the expectations hold plain
// paint colours. One X server is started for the whole suite, and every test is skipped when it is
// unavailable. A picture has to be checked as loaded before its pixels are read, because a failed
// run still returns a picture object.
struct Rgb {
    int r, g, b;
};

std::ostream& operator<<(std::ostream& out, const Rgb& c) {
    return out << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}

/// A PNG read back from disk.
class Picture {
public:
    // Cairo hands back a surface in an error state rather than null when the file is missing or
    // unreadable. That is why loaded() asks for the status and the destructor needs no check.
    explicit Picture(const std::string& path) : surface_(cairo_image_surface_create_from_png(path.c_str())) {}
    ~Picture() { cairo_surface_destroy(surface_); }
    // The surface has one owner; a copy would destroy it a second time.
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;

    bool loaded() const { return cairo_surface_status(surface_) == CAIRO_STATUS_SUCCESS; }
    int width() const { return cairo_image_surface_get_width(surface_); }
    int height() const { return cairo_image_surface_get_height(surface_); }
    Rgb at(int x, int y) const {
        // The stride counts bytes and may exceed four times the width, so the row is found in
        // bytes before the pointer is read as 32-bit pixels. Coordinates are not checked, so they
        // must lie inside the picture.
        const unsigned char* data = cairo_image_surface_get_data(surface_);
        const int stride = cairo_image_surface_get_stride(surface_);
        const uint32_t v = reinterpret_cast<const uint32_t*>(data + static_cast<ptrdiff_t>(y) * stride)[x];
        return {static_cast<int>((v >> 16) & 0xFF), static_cast<int>((v >> 8) & 0xFF), static_cast<int>(v & 0xFF)};
    }

private:
    cairo_surface_t* surface_;
};

Rgb mix(Rgb a, Rgb b, double t) {
    // Each channel is rounded by itself and t is not limited to 0..1. From (24, 34, 48) to (14,
    // 21, 32) at t = 0.302 the result is (21, 30, 43).
    return {static_cast<int>(std::lround(a.r + (b.r - a.r) * t)), static_cast<int>(std::lround(a.g + (b.g - a.g) * t)),
            static_cast<int>(std::lround(a.b + (b.b - a.b) * t))};
}

/// A colour of opacity alpha over an opaque one.
Rgb over(Rgb top, double alpha, Rgb below) { return mix(below, top, alpha); }

::testing::AssertionResult near(Rgb actual, Rgb expected, int tolerance = 2) {
    // Every channel has to be within the tolerance by itself; a tolerance of 0 asks for the exact
    // colour.
    if (std::abs(actual.r - expected.r) <= tolerance && std::abs(actual.g - expected.g) <= tolerance &&
        std::abs(actual.b - expected.b) <= tolerance) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << actual << " is not within " << tolerance << " of " << expected;
}

/// What one theme paints at the probed places.
struct ThemeLook {
    std::array<Rgb, 3> panelStops;    // main panel gradient at 0, 0.6, 1 from y 42 to 250
    std::array<Rgb, 3> displayStops;  // EQ background gradient at 0, 0.52, 1 from y 214 to 670
    Rgb themeButtonFill;              // at opacity 0.94
};

constexpr std::array<ThemeLook, 3> kThemes{{
    {{{{24, 23, 27}, {13, 13, 17}, {20, 18, 19}}}, {{{7, 7, 10}, {4, 5, 8}, {6, 6, 9}}}, {36, 26, 12}},
    {{{{14, 30, 42}, {9, 20, 30}, {11, 25, 36}}}, {{{4, 18, 28}, {3, 11, 18}, {2, 7, 12}}}, {10, 36, 46}},
    {{{{22, 29, 42}, {14, 19, 29}, {18, 25, 38}}}, {{{11, 15, 23}, {8, 11, 18}, {6, 9, 14}}}, {20, 28, 42}},
}};

constexpr Rgb kBand{8, 11, 18};  // header and footer bands

class EditorScreenshot : public ::testing::Test {
protected:
    static void SetUpTestSuite() { server_ = new test_support::XvfbDisplay(); }
    static void TearDownTestSuite() {
        delete server_;
        server_ = nullptr;
    }
    void SetUp() override {
        // A skip in SetUp keeps the test body from running, so no command is started without a
        // display.
        if (!server_->available()) GTEST_SKIP() << server_->skipReason();
    }

    /// Runs the editor command with the options; the picture it wrote.
    std::unique_ptr<Picture> screenshot(const std::string& name, const std::string& options) {
        const std::string path = ::testing::TempDir() + "nimbraverb_editor_" + std::to_string(getpid()) + "_" + name + ".png";
        // A picture left under the same name would otherwise pass for the new one if the command
        // failed to write.
        std::remove(path.c_str());
        // The tool and the picture's path are quoted against spaces. The options are not, so the
        // shell splits them into separate arguments.
        const std::string command = std::string("\"") + NIMBRA_HOST_TOOL + "\" editor --screenshot \"" + path +
                                    "\" --frames 12 " + options + " > /dev/null";
        // An ASSERT cannot be used in a function that returns a value, so a failed command is
        // recorded here and the caller stops when the picture does not load.
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
        auto picture = std::make_unique<Picture>(path);
        // The file can go at once, since cairo has already decoded it into memory.
        std::remove(path.c_str());
        return picture;
    }

    static test_support::XvfbDisplay* server_;
};

test_support::XvfbDisplay* EditorScreenshot::server_ = nullptr;

TEST_F(EditorScreenshot, EachThemeShowsItsHeaderPanelKnobsAndDisplay) {
    for (int theme = 0; theme < 3; ++theme) {
        SCOPED_TRACE("theme " + std::to_string(theme));
        const auto picture = screenshot("theme" + std::to_string(theme), "--theme " + std::to_string(theme));
        ASSERT_TRUE(picture->loaded());
        ASSERT_EQ(picture->width(), 1180);
        ASSERT_EQ(picture->height(), 740);
        const ThemeLook& look = kThemes[static_cast<size_t>(theme)];

        EXPECT_TRUE(near(picture->at(600, 38), kBand, 0)) << "header band";
        EXPECT_TRUE(near(picture->at(600, 690), kBand, 0)) << "footer band";
        EXPECT_TRUE(near(picture->at(1120, 21), {39, 201, 63}, 1)) << "bypass button";
        EXPECT_TRUE(near(picture->at(1160, 21), {255, 95, 86}, 1)) << "close button";

        // Row 200 is 158 of the gradient's 208 rows down, or 0.76, which is 0.4 of the way from
        // the second stop to the third. For theme 0 that gives (16, 15, 18).
        EXPECT_TRUE(near(picture->at(20, 200), mix(look.panelStops[1], look.panelStops[2], (158.0 / 208.0 - 0.6) / 0.4)))
            << "main panel";
        // Row 660 lies 446 of 456 rows down, or 0.978, so the colour is 0.954 of the way from the
        // middle stop to the last.
        EXPECT_TRUE(near(picture->at(20, 660),
                         mix(look.displayStops[1], look.displayStops[2], (446.0 / 456.0 - 0.52) / 0.48)))
            << "EQ display background";
        // For theme 0, red is 36 * 0.94 + 8 * 0.06 = 34.3, so the blend comes to (34, 25, 12).
        EXPECT_TRUE(near(picture->at(24, 710), over(look.themeButtonFill, 0.94, kBand))) << "theme button";

        // The Mix knob's body: between the gradient's first two stops, 0.25 r above its centre.
        EXPECT_TRUE(near(picture->at(1066, 118), mix({24, 34, 48}, {14, 21, 32}, 0.25 / 1.15 / 0.72))) << "knob body";
        // The Space knob's amber value arc, just after its start at 135°.
        const Rgb arc = picture->at(static_cast<int>(590 - 65.5 * std::cos(40 * M_PI / 180)),
                                    static_cast<int>(134 + 65.5 * std::sin(40 * M_PI / 180)));
        // With y growing downwards the probe is pixel (539, 176), at 140° on a circle of radius
        // 65.5 and so 5° past the arc's start.
        EXPECT_TRUE(near(arc, {246, 184, 72}, 12)) << "Space value arc";
    }
}

TEST_F(EditorScreenshot, TheAdvancedButtonOpensThePanelOverTheDisplay) {
    const auto closed = screenshot("closed", "");
    const auto open = screenshot("advanced", "--advanced");
    ASSERT_TRUE(closed->loaded());
    ASSERT_TRUE(open->loaded());
    // The background is taken from the closed picture at the same pixel. The black veil leaves 42%
    // of it and the panel's fill lets 6% of that through, so about 2.5% remains in the expected
    // colour.
    const Rgb background = closed->at(30, 620);
    EXPECT_TRUE(near(open->at(30, 620), over({9, 13, 22}, 0.94, over({0, 0, 0}, 0.58, background)))) << "panel fill";
    // The open panel's ADVANCED button: fill (48,34,14, 0.96) over the footer band.
    EXPECT_TRUE(near(open->at(584, 706), over({48, 34, 14}, 0.96, kBand))) << "ADVANCED while open";
    EXPECT_TRUE(near(closed->at(584, 706), over({14, 21, 34}, 0.94, kBand))) << "ADVANCED while closed";
}

TEST_F(EditorScreenshot, TheRendererAndParamFlagsReachThePlugIn) {
    const auto raster = screenshot("raster", "--renderer raster");
    const auto vector = screenshot("vector", "--renderer vector --param 0=0");
    ASSERT_TRUE(raster->loaded());
    ASSERT_TRUE(vector->loaded());
    // The same pixel tells the frames apart. Their colours differ by only 1, 1 and 3, so both are
    // compared exactly.
    EXPECT_TRUE(near(raster->at(600, 38), {7, 10, 15}, 0)) << "the raster frame's window background";
    EXPECT_TRUE(near(vector->at(600, 38), kBand, 0)) << "the vector frame's header band";
    // Space at 0: the Space knob's value arc stops at its start, so 40° on is the track.
    const Rgb arc = vector->at(static_cast<int>(590 - 65.5 * std::cos(40 * M_PI / 180)),
                               static_cast<int>(134 + 65.5 * std::sin(40 * M_PI / 180)));
    // This passes as soon as one channel is more than 40 away from the arc's amber.
    EXPECT_FALSE(near(arc, {246, 184, 72}, 40)) << arc;

    const std::string command = std::string("\"") + NIMBRA_HOST_TOOL + "\" editor --screenshot unused.png --renderer gdi";
    // std::system returns a wait status, not the exit code, so it has to be unpacked before it can
    // be compared with 2, the code for refused arguments.
    const int status = std::system((command + " > /dev/null 2>&1").c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2) << status;
    const int badParam = std::system((std::string("\"") + NIMBRA_HOST_TOOL +
                                      "\" editor --screenshot unused.png --param 20=0.5 > /dev/null 2>&1")
                                         .c_str());
    EXPECT_TRUE(WIFEXITED(badParam) && WEXITSTATUS(badParam) == 2) << badParam;
}

}  // namespace
