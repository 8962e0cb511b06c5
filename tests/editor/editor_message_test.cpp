// Every editor message runs under the control lock and inside the host shield.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>

#include "editor/editor_message.h"
#include "shield/fault_log.h"

namespace {

class EditorMessageGuard : public ::testing::Test {
protected:
    void SetUp() override {
        // The shield's record goes to a private folder, never the user's.
        const char* saved = std::getenv("XDG_CONFIG_HOME");
        savedConfig_ = saved ? std::string(saved) : std::string();
        hadConfig_ = saved != nullptr;
        setenv("XDG_CONFIG_HOME", ::testing::TempDir().c_str(), 1);
        std::remove(shield::faultLogPath().c_str());
    }
    void TearDown() override {
        std::remove(shield::faultLogPath().c_str());
        if (hadConfig_) {
            setenv("XDG_CONFIG_HOME", savedConfig_.c_str(), 1);
        } else {
            unsetenv("XDG_CONFIG_HOME");
        }
    }
    static std::string logText() {
        std::ifstream in(shield::faultLogPath());
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    std::string savedConfig_;
    bool hadConfig_ = false;
};

TEST_F(EditorMessageGuard, AMessageRunsHoldingTheControlLock) {
    PluginInstance instance(nullptr, nullptr);
    bool lockedInside = false;
    editor::runEditorMessage(instance, [&] {
        std::thread other([&] {
            lockedInside = !instance.controlLock.try_lock();
            if (!lockedInside) instance.controlLock.unlock();
        });
        other.join();
    });
    EXPECT_TRUE(lockedInside);
    ASSERT_TRUE(instance.controlLock.try_lock()) << "released afterwards";
    instance.controlLock.unlock();
}

TEST_F(EditorMessageGuard, AFaultingMessageIsLoggedAndReleasesTheLock) {
    PluginInstance instance(nullptr, nullptr);
    editor::runEditorMessage(instance, [] { throw std::runtime_error("broken paint"); });
    EXPECT_NE(logText().find("EditorWndProc"), std::string::npos) << logText();
    ASSERT_TRUE(instance.controlLock.try_lock());
    instance.controlLock.unlock();

    int ran = 0;
    editor::runEditorMessage(instance, [&] { ++ran; });
    EXPECT_EQ(ran, 1) << "the next message runs as usual";
}

}  // namespace
