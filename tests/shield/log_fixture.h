#pragma once
// A private application-data folder for each test, and the fault log read back from it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/saved_variable.h"
#include "tests/support/test_environment.h"

namespace log_fixture {

/// Whether `text` has the shape: '#' stands for a decimal digit, '%' for an upper-case hexadecimal
/// digit, every other character for itself.
inline bool hasShape(const std::string& text, const std::string& shape) {
    if (text.size() != shape.size()) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const bool digit = c >= '0' && c <= '9';
        const bool hex = digit || (c >= 'A' && c <= 'F');
        if (shape[i] == '#' ? !digit : shape[i] == '%' ? !hex : c != shape[i]) return false;
    }
    return true;
}

class PrivateAppData : public testing::Test {
protected:
    void SetUp() override {
        root_ = testing_support::makeTemporaryFolder("nimbra-shield").string();
        testing_support::pointAppDataAt(root_);
    }
    void TearDown() override {
        std::error_code error;
        std::filesystem::remove_all(root_, error);
    }

    std::string logPath() const { return root_ + "/NimbraAudio/CrashReports/host_shield_log.txt"; }

    bool logExists() const { return std::ifstream(logPath()).good(); }

    std::string logText() const {
        std::ifstream in(logPath(), std::ios::binary);
        std::stringstream content;
        content << in.rdbuf();
        return content.str();
    }

    std::vector<std::string> logLines() const {
        std::vector<std::string> lines;
        std::istringstream in(logText());
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }

    std::string root_;

private:
    // Put back when the test has ended.
    testing_support::SavedVariable savedConfigHome_{"XDG_CONFIG_HOME"};
    testing_support::SavedVariable savedHome_{"HOME"};
    testing_support::SavedVariable savedAppData_{"APPDATA"};
};

}  // namespace log_fixture
