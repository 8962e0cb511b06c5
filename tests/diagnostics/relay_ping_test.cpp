// The relay ping on the wire: a relay on this machine, spoken to as the address says.

#include "diagnostics/relay_ping.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "tests/diagnostics/report_fixture.h"
#include "tests/support/http_test_server.h"
#include "tests/support/loopback_socket.h"
#include "tests/support/wait_until.h"

namespace {

/// A TCP listener on 127.0.0.1 that keeps the first bytes a client sends.
class FirstBytes {
public:
    FirstBytes() : listener_(test_support::net::listenOnLoopback(port_)) {
        thread_ = std::thread([this] {
            namespace net = test_support::net;
            if (!net::readable(listener_, 30000)) return;
            const net::Socket connection = net::acceptConnection(listener_);
            if (connection == net::kNoSocket) return;
            char buffer[16];
            const long got = net::receiveSome(connection, buffer, sizeof buffer);
            if (got > 0) bytes_.assign(buffer, static_cast<std::size_t>(got));
            net::closeSocket(connection);  // no answer: the client gives up
        });
    }
    ~FirstBytes() {
        if (thread_.joinable()) thread_.join();
        test_support::net::closeSocket(listener_);
    }
    int port() const { return port_; }
    /// Joins the listener and returns what came.
    std::string bytes() {
        if (thread_.joinable()) thread_.join();
        return bytes_;
    }

private:
    std::uint16_t port_ = 0;
    test_support::net::Socket listener_;
    std::string bytes_;
    std::thread thread_;
};

TEST(RelayPing, AnHttpsRelayIsSpokenToWithTls) {
    FirstBytes relay;
    diagnostics::sendFeedbackPing(report_fixture::samplePingRecord(), "https://127.0.0.1:" + std::to_string(relay.port()) + "/own/path",
                                  "/v1/feedback");
    const std::string first = relay.bytes();
    ASSERT_GE(first.size(), 3u);
    EXPECT_EQ(first[0], 0x16) << "a TLS handshake record, not a plain request";
    EXPECT_EQ(first[1], 0x03);
}

TEST(RelayPing, TheWorkerPostsOnlyWhenAllowedAndConfigured) {
    test_support::HttpTestServer relay;
    relay.respond("/v1/feedback", test_support::statusResponse(500));  // an error answer is not retried
    diagnostics::PingRecord allowed = report_fixture::samplePingRecord();
    allowed.relayAddress = relay.url("/");
    allowed.pingAllowed = true;
    diagnostics::runPingWorker(allowed);
    ASSERT_EQ(relay.requests().size(), 1u);
    EXPECT_EQ(relay.requests()[0].target, "/v1/feedback");

    diagnostics::PingRecord refused = allowed;
    refused.pingAllowed = false;
    diagnostics::runPingWorker(refused);
    diagnostics::PingRecord unconfigured = report_fixture::samplePingRecord();
    unconfigured.pingAllowed = true;
    diagnostics::runPingWorker(unconfigured);
    diagnostics::sendFeedbackPing(allowed, "not an address", "/v1/feedback");
    EXPECT_EQ(relay.requests().size(), 1u);

    const std::size_t threads = report_fixture::threadCount();
    ASSERT_TRUE(diagnostics::startPingWorker(allowed));
    EXPECT_TRUE(relay.waitForRequests(2, testing_support::kPatience)) << "the detached worker sends too";
    EXPECT_TRUE(report_fixture::waitForThreads(threads)) << "and ends";
}

}  // namespace
