#pragma once
// A small HTTP/1.1 server on 127.0.0.1 for the network tests: answers with scripted responses
// (by path, the query ignored) and records every request it receives.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "tests/support/loopback_socket.h"

namespace test_support {

struct RecordedRequest {
    std::string method;
    std::string target;  ///< path with query, as sent
    std::vector<std::pair<std::string, std::string>> headers;  ///< in order, names as sent
    std::string body;

    /// The value of the first header of that name (any case); empty when absent.
    std::string header(const std::string& name) const;
    bool hasHeader(const std::string& name) const;
};

struct ScriptedResponse {
    int status = 200;
    std::vector<std::string> headers;  ///< extra lines, "Name: value"
    std::string body;
    /// When non-zero, the body is this many bytes of 'x' instead of `body` (a huge body).
    std::size_t generatedBodyBytes = 0;
    /// Waits this long after reading the request before sending anything (a stall); the wait ends
    /// early when the server stops.
    std::chrono::milliseconds stallBefore{0};
    /// When non-zero, the body goes out in pieces of this many bytes, `trickleInterval` apart.
    std::size_t tricklePieceBytes = 0;
    std::chrono::milliseconds trickleInterval{0};
};

/// 200 with that body.
ScriptedResponse okResponse(std::string body);
/// A redirect (302 unless told) to `location`.
ScriptedResponse redirectResponse(std::string location, int status = 302);
/// A bare status with an empty body (304, 404, ...).
ScriptedResponse statusResponse(int status);

class HttpTestServer {
public:
    /// Listens on an ephemeral port of 127.0.0.1 at once. Unscripted paths answer 404.
    HttpTestServer();
    /// Stops: open connections are closed, stalls and trickles end, threads are joined.
    ~HttpTestServer();
    HttpTestServer(const HttpTestServer&) = delete;
    HttpTestServer& operator=(const HttpTestServer&) = delete;

    std::uint16_t port() const { return port_; }
    /// "http://127.0.0.1:PORT" + path.
    std::string url(const std::string& path) const;

    /// Answers requests for `path` (query ignored) with `response` from now on.
    void respond(const std::string& path, ScriptedResponse response);

    std::vector<RecordedRequest> requests() const;
    /// Waits until at least `count` requests were recorded (false after `timeout`).
    bool waitForRequests(std::size_t count, std::chrono::milliseconds timeout) const;

private:
    void acceptLoop();
    void serve(net::Socket connection);
    bool sleepUnlessStopping(std::chrono::milliseconds duration);

    std::uint16_t port_ = 0;
    net::Socket listener_;
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::atomic<bool> stopping_{false};
    std::map<std::string, ScriptedResponse> script_;
    std::vector<RecordedRequest> requests_;
    std::vector<net::Socket> connections_;
    std::vector<std::thread> workers_;
    std::thread acceptor_;
};

}  // namespace test_support
