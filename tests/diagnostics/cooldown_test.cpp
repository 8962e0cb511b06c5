/*
 * Checks the twelve-hour limit on sending at three levels: the pure decision from two times, the
 * parsing of the stored number, and the complete call that reads the file, decides and records.
 * The first two use fixed numbers and need no files. The file tests run in a private
 * application-data folder and use the real clock, so they compare times within a margin.
 */
#include "diagnostics/cooldown.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/local_time.h"
#include "tests/shield/log_fixture.h"
#include "tests/support/test_environment.h"

namespace {

using diagnostics::decideCooldown;
using diagnostics::parseCooldownText;

TEST(Cooldown, AllowsOncePerTwelveHoursAndAfterTheClockWentBack) {
    constexpr int64_t last = 1'766'000'000;
    struct Case {
        int64_t last;
        int64_t now;
        bool allowed;
        int64_t remaining;
    };
    // Twelve hours are 43200 seconds. The rows at +43199 and +43200 pin the boundary: one second
    // is still to wait at the first, none at the second.
    const Case cases[] = {
        {0, last, true, 0},                   // never sent
        {-5, last, true, 0},
        {last, last, false, 43200},
        {last, last + 43199, false, 1},
        {last, last + 43200, true, 0},
        {last, last + 100000, true, 0},
        {last, last - 1, true, 0},            // a time in the future: the clock was set back
    };
    for (const Case& c : cases) {
        const auto decision = decideCooldown(c.last, c.now);
        EXPECT_EQ(decision.allowed, c.allowed) << c.now - c.last;
        EXPECT_EQ(decision.remainingSeconds, c.remaining) << c.now - c.last;
    }
}

TEST(Cooldown, FileTextIsOneNumberAndAnythingElseReadsAsZero) {
    EXPECT_EQ(diagnostics::cooldownText(1766000000), "1766000000\n");
    const std::pair<std::string, int64_t> cases[] = {
        {"1766000000\n", 1766000000}, {"1766000000\r\n", 1766000000}, {"-3\n", -3},
        {"1766000000", 0},  // cut short before its line end
        {"", 0}, {"\n", 0}, {"-\n", 0}, {"abc\n", 0}, {"12ab\n", 0}, {" 12\n", 0},
        {"99999999999999999999999\n", 0},
    };
    for (const auto& [text, value] : cases) EXPECT_EQ(parseCooldownText(text), value) << text;
}

class CooldownFile : public log_fixture::PrivateAppData {
protected:
    // Spelled out here instead of asked from the code under test, so a changed location makes
    // these tests fail.
    std::string path() const { return root_ + "/NimbraAudio/feedback_cooldown.dat"; }
    // A missing file reads as empty text, which parses as zero.
    std::string stored() const {
        std::ifstream in(path(), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // Opening the stream does not create folders, so a test must make the NimbraAudio folder
    // before storing.
    void store(const std::string& text) const { std::ofstream(path(), std::ios::binary) << text; }
};

TEST_F(CooldownFile, AnAllowedPressRecordsItsTimeAndTheNextIsRefused) {
    const int64_t before = platform::unixTimeSeconds();
    EXPECT_TRUE(diagnostics::cooldownAllows().allowed);  // no folder, no file yet
    const int64_t recorded = parseCooldownText(stored());
    EXPECT_GE(recorded, before);
    EXPECT_LE(recorded, platform::unixTimeSeconds());

    const auto second = diagnostics::cooldownAllows();
    EXPECT_FALSE(second.allowed);
    // The full wait is 43200 seconds; the lower bound leaves about 200 seconds for a slow machine
    // between the two presses.
    EXPECT_GT(second.remainingSeconds, 43000);
    EXPECT_EQ(parseCooldownText(stored()), recorded) << "a refused press writes nothing";
}

TEST_F(CooldownFile, AFutureOrGarbageFileAllowsAndIsRewritten) {
    std::filesystem::create_directories(root_ + "/NimbraAudio");
    // One text is a valid time an hour ahead, the other has neither digits nor a line end. Both
    // must count as no earlier send and be replaced by the present time.
    for (const std::string& text : {std::to_string(platform::unixTimeSeconds() + 3600) + "\n", std::string("zz")}) {
        store(text);
        EXPECT_TRUE(diagnostics::cooldownAllows().allowed) << text;
        EXPECT_LE(std::abs(parseCooldownText(stored()) - platform::unixTimeSeconds()), 2) << text;
    }
}

TEST_F(CooldownFile, WithoutAnApplicationDataFolderItAllowsAndWritesNothing) {
    testing_support::forgetAppData();
    EXPECT_TRUE(diagnostics::cooldownAllows().allowed);
    // The second press is allowed as well, since the first had nowhere to record its time.
    EXPECT_TRUE(diagnostics::cooldownAllows().allowed);
}

}  // namespace
