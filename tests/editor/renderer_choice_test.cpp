// Which frame the user asked for: the environment variable, else the settings file.

#include "editor/renderer_choice.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

// Checks the choice between the raster and vector frames at two levels. The plain function is
// given both texts directly, then the requesting function has to find them itself in the
// environment and in a settings file. For the second level the fixture points the configuration
// folder at a temporary one and clears the renderer variable before each test, then puts both
// variables back. The table covers letter case, a variable that names no frame (gdi leaves the
// setting's raster in force) and a setting that merely begins like a name (rasterized is not
// raster).
TEST(RendererChoice, TheVariableWinsWhenItNamesAFrameElseTheSettingDecides) {
    struct Case {
        const char* variable;
        const char* setting;
        bool raster;
    } cases[] = {
        {"raster", "", true},        {"RASTER", "vector", true},   {"vector", "raster", false},
        {"Vector", "", false},       {"", "Raster", true},         {"gdi", "raster", true},
        {"", "vector", false},       {"", "rasterized", false},    {"", "", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(editor::rasterChosen(c.variable, c.setting), c.raster) << c.variable << " / " << c.setting;
    }
}

class RendererSettings : public testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes running at the same time out of each other's
        // folders.
        folder_ = std::filesystem::temp_directory_path() / ("nimbra-renderer-" + std::to_string(getpid()));
        std::filesystem::create_directories(folder_ / "NimbraAudio");
        const char* config = getenv("XDG_CONFIG_HOME");
        if (config != nullptr) savedConfig_ = config;
        const char* renderer = getenv("NIMBRA_RENDERER");
        if (renderer != nullptr) savedRenderer_ = renderer;
        setenv("XDG_CONFIG_HOME", folder_.c_str(), 1);
        unsetenv("NIMBRA_RENDERER");
    }
    void TearDown() override {
        restore("XDG_CONFIG_HOME", savedConfig_);
        restore("NIMBRA_RENDERER", savedRenderer_);
        std::filesystem::remove_all(folder_);
    }
    static void restore(const char* name, const std::string& value) {
        // An empty text stands for a variable that was not set, so one that was set but empty also
        // comes back unset.
        if (value.empty()) {
            unsetenv(name);
        } else {
            setenv(name, value.c_str(), 1);
        }
    }
    void writeSettings(const std::string& text) {
        std::ofstream(folder_ / "NimbraAudio" / "settings.ini") << text;
    }

    std::filesystem::path folder_;
    std::string savedConfig_;
    std::string savedRenderer_;
};

TEST_F(RendererSettings, TheUsersSettingAndTheVariableChooseTheFrame) {
    EXPECT_FALSE(editor::rasterRequested()) << "no file: vector";
    writeSettings("[editor]\nrenderer = RASTER\n");
    EXPECT_TRUE(editor::rasterRequested());
    setenv("NIMBRA_RENDERER", "vector", 1);
    EXPECT_FALSE(editor::rasterRequested());
    setenv("NIMBRA_RENDERER", "something", 1);
    EXPECT_TRUE(editor::rasterRequested()) << "a variable naming no frame leaves it to the setting";
    writeSettings("[Editor]\nRenderer=vector\n");
    setenv("NIMBRA_RENDERER", "Raster", 1);
    EXPECT_TRUE(editor::rasterRequested());
    // Asking for the frame must only read the file: a second request has to leave its write time
    // as it was.
    const auto written = std::filesystem::last_write_time(folder_ / "NimbraAudio" / "settings.ini");
    editor::rasterRequested();
    EXPECT_EQ(std::filesystem::last_write_time(folder_ / "NimbraAudio" / "settings.ini"), written);
}

}  // namespace
