#pragma once
// A private application-data folder for each test, and the fault log read back from it.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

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
        save("XDG_CONFIG_HOME", savedConfigHome_);
        save("HOME", savedHome_);
        char pattern[] = "/tmp/nimbra-shield-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root_ = pattern;
        setenv("XDG_CONFIG_HOME", root_.c_str(), 1);
    }
    void TearDown() override {
        restore("XDG_CONFIG_HOME", savedConfigHome_);
        restore("HOME", savedHome_);
        std::system(("rm -rf '" + root_ + "'").c_str());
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
    static void save(const char* name, std::optional<std::string>& into) {
        if (const char* value = getenv(name)) into = value;
    }
    static void restore(const char* name, const std::optional<std::string>& value) {
        if (value) setenv(name, value->c_str(), 1);
        else unsetenv(name);
    }
    std::optional<std::string> savedConfigHome_;
    std::optional<std::string> savedHome_;
};

}  // namespace log_fixture
