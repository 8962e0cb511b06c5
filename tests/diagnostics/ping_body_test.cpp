#include "diagnostics/ping_body.h"

#include <gtest/gtest.h>

#include <string>

#include "diagnostics/relay_address.h"
#include "diagnostics/text_cuts.h"
#include "tests/diagnostics/report_fixture.h"

namespace {

using diagnostics::PingRecord;
using diagnostics::pingBody;
using diagnostics::relayPostUrl;

// A JSON string body is valid when every backslash starts one of the escapes jsonEscape makes.
bool validStringBody(std::string_view body) {
    for (std::size_t i = 0; i < body.size(); ++i) {
        if (body[i] == '"') return false;
        if (body[i] == '\\') {
            if (i + 1 >= body.size() || std::string_view("\"\\n").find(body[i + 1]) == std::string_view::npos) {
                return false;
            }
            ++i;
        }
    }
    return true;
}

TEST(PingBody, IsOneLineOfMembersInOrder) {
    EXPECT_EQ(pingBody(report_fixture::samplePingRecord()),
              "{\"id\":\"NimbraVerb_20261218_141503\",\"machine_id\":\"0123456789abcdef01234567\","
              "\"plugin\":\"NimbraVerb\",\"version\":\"3.6.0\",\"category\":\"BUG REPORT\","
              "\"host\":\"VST2 / VST3 Host DAW\","
              "\"message\":\"In-Plugin Diagnostic Snapshot | Shield: None (Zero Faults)\"}");
}

TEST(PingBody, TheMessageIsCutAtNineHundredWithoutBreakingAnEscape) {
    const std::string prefix = "In-Plugin Diagnostic Snapshot | Shield: ";
    const std::string tail = "\"}";
    // Every offset of a run of escape pairs against the limit: the cut lands on each byte of one.
    for (std::size_t pad = 0; pad < 4; ++pad) {
        PingRecord r = report_fixture::samplePingRecord();
        r.shieldLogEscaped =
            diagnostics::jsonEscape(std::string(900 - prefix.size() - 3 + pad, 'x') + std::string(20, '"'));
        const std::string body = pingBody(r);
        const std::size_t start = body.find(prefix);
        ASSERT_NE(start, std::string::npos);
        ASSERT_TRUE(body.ends_with(tail));
        const std::string_view message(body.data() + start, body.size() - start - tail.size());
        EXPECT_LE(message.size(), 900u);
        EXPECT_GE(message.size(), 899u);
        EXPECT_TRUE(validStringBody(message)) << "pad " << pad << ": ..." << message.substr(message.size() - 8);
    }
}

TEST(RelayAddress, PostsToTheHostAndPortWithThePingsOwnPath) {
    const std::pair<std::string, std::string> good[] = {
        {"https://relay.example.org/some/own/path?q=1", "https://relay.example.org:443/v1/feedback"},
        {"HTTP://127.0.0.1:8080", "http://127.0.0.1:8080/v1/feedback"},
        {"http://user:secret@relay.local:81/x", "http://relay.local:81/v1/feedback"},
        {"http://[::1]:9000/", "http://[::1]:9000/v1/feedback"},
        {"http://localhost#frag", "http://localhost:80/v1/feedback"},
    };
    for (const auto& [address, url] : good) EXPECT_EQ(relayPostUrl(address, "/v1/feedback"), url) << address;
    const std::string bad[] = {
        "", "relay.example.org", "ftp://relay.example.org/", "http://", "http://:80/", "http://host:0/",
        "http://host:65536/", "http://host:8o/", "http://bad host/", "http://host\r\nX-Injected: 1/",
        "http://[::1/", "http://" + std::string(257, 'a') + "/",
    };
    for (const std::string& address : bad) EXPECT_FALSE(relayPostUrl(address, "/v1/feedback")) << address;
}

}  // namespace
