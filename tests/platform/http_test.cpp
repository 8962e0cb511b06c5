/*
 * Runs the real HTTP client against a scripted server on this machine, covering GET, POST and
 * download. A test scripts answers by path, sends a request built by requestFor, then checks both
 * the client's result and what the server recorded. The checks keep two outcomes apart: completed
 * means that a final answer arrived in full, while ok also needs status 200. Failures such as a
 * timeout, a cap, a cancel or too many redirects leave completed false and say why in error.
 */
#include "platform/http.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "tests/support/http_test_server.h"
#include "tests/support/test_environment.h"
#include "tests/support/wait_until.h"
#include "tests/support/whole_file.h"

namespace {

using namespace std::chrono_literals;
using test_support::HttpTestServer;
using test_support::ScriptedResponse;

// Limits roomy enough for a local server, yet short enough that a hung test still ends. Tests of a
// particular limit overwrite the field in the returned copy.
platform::HttpRequest requestFor(const std::string& url) {
    platform::HttpRequest request;
    request.url = url;
    request.userAgent = "NimbraAudioSuite/1.0";
    request.connectTimeoutMs = 2000;
    request.stallTimeoutMs = 5000;
    return request;
}

using testing_support::readWhole;

class HttpClient : public testing::Test {
protected:
    void SetUp() override {
        // A proxy from the environment must not stand between the test and its server.
        testing_support::setVariable("no_proxy", "127.0.0.1,localhost");
        // Set in both spellings because programs differ in which one they read.
        testing_support::setVariable("NO_PROXY", "127.0.0.1,localhost");
    }
    // googletest builds a new fixture for each test, so scripted paths and recorded requests start
    // empty and the counts below need no reset.
    HttpTestServer server_;
};

TEST_F(HttpClient, GetsABodyAndSendsTheGivenHeaders) {
    server_.respond("/manifest.json", test_support::okResponse("{\"plugins\":{}}"));
    // The answer is scripted without the query, while the recorded target further down must still
    // carry it.
    platform::HttpRequest request = requestFor(server_.url("/manifest.json?t=5"));
    // The second entry holds a line break inside its value. Sent as it stands, it would reach the
    // server as two header lines, the second being Injected.
    request.headers = {"Cache-Control: no-cache", "X-Bad: a\r\nInjected: yes"};
    const platform::HttpResult result = platform::httpGet(request);
    EXPECT_TRUE(result.ok()) << result.error;
    EXPECT_EQ(result.body, "{\"plugins\":{}}");
    EXPECT_EQ(result.bodyBytes, result.body.size());

    const auto requests = server_.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "GET");
    EXPECT_EQ(requests[0].target, "/manifest.json?t=5");
    EXPECT_EQ(requests[0].header("User-Agent"), "NimbraAudioSuite/1.0");
    EXPECT_EQ(requests[0].header("cache-control"), "no-cache");
    EXPECT_FALSE(requests[0].hasHeader("Injected"));  // a header line cannot smuggle another
}

// An error status is still a finished exchange, so callers must test ok() before using the body
// and can read status to learn what the server said.
TEST_F(HttpClient, StatusesOtherThan200CompleteButAreNotOk) {
    for (int status : {304, 404, 500}) {
        server_.respond("/s", test_support::statusResponse(status));
        const platform::HttpResult result = platform::httpGet(requestFor(server_.url("/s")));
        EXPECT_TRUE(result.completed) << status << ": " << result.error;
        EXPECT_EQ(result.status, status);
        EXPECT_FALSE(result.ok());
    }
}

TEST_F(HttpClient, FollowsRedirectsUpToFive) {
    // Makes /r0 lead to /r1 and so on up to /r6. Starting at /r1 takes five redirects, the most
    // allowed; starting at /r0 takes six.
    for (int i = 0; i < 6; ++i)
        server_.respond("/r" + std::to_string(i), test_support::redirectResponse("/r" + std::to_string(i + 1)));
    server_.respond("/r6", test_support::okResponse("arrived"));

    const platform::HttpResult five = platform::httpGet(requestFor(server_.url("/r1")));
    EXPECT_TRUE(five.ok()) << five.error;
    EXPECT_EQ(five.body, "arrived");

    const platform::HttpResult six = platform::httpGet(requestFor(server_.url("/r0")));
    EXPECT_FALSE(six.completed);
    EXPECT_FALSE(six.error.empty());
}

TEST_F(HttpClient, A307RepeatsThePostAndA302GoesOnWithGet) {
    // This Location is a bare path and the next one a full address, so the client has to resolve
    // the first against the address it asked.
    server_.respond("/keep", test_support::redirectResponse("/ping", 307));
    server_.respond("/switch", test_support::redirectResponse(server_.url("/ping"), 302));
    server_.respond("/ping", test_support::okResponse("ok"));
    for (const char* path : {"/keep", "/switch"}) {
        const platform::HttpResult result = platform::httpPost(requestFor(server_.url(path)), "report");
        EXPECT_TRUE(result.ok()) << path << ": " << result.error;
        EXPECT_EQ(result.body, "ok");
    }
    // Each pass makes two requests, in order: /keep, /ping, /switch, /ping. Entries 1 and 3 are
    // therefore what /ping received after the 307 and after the 302.
    const auto requests = server_.requests();
    ASSERT_EQ(requests.size(), 4u);
    EXPECT_EQ(requests[1].method, "POST");
    EXPECT_EQ(requests[1].body, "report");
    EXPECT_EQ(requests[3].method, "GET");
    EXPECT_EQ(requests[3].body, "");
}

TEST_F(HttpClient, PostsABodyWithExactlyTheGivenHeaders) {
    server_.respond("/ping", test_support::okResponse("ok"));
    platform::HttpRequest request = requestFor(server_.url("/ping"));
    request.headers = {"Content-Type: application/json"};
    // Asks for the caller's headers without the ones the client library adds by itself, such as
    // the Expect and Accept checked below.
    request.omitClientHeaders = true;
    const std::string body(4000, 'b');  // long enough that the client would ask to Expect
    const platform::HttpResult result = platform::httpPost(request, body);
    EXPECT_TRUE(result.ok()) << result.error;

    const auto requests = server_.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].body, body);
    EXPECT_EQ(requests[0].header("Content-Type"), "application/json");
    EXPECT_FALSE(requests[0].hasHeader("Expect"));
    EXPECT_FALSE(requests[0].hasHeader("Accept"));
}

TEST_F(HttpClient, TimeOutsAndCapsEndTheTransfer) {
    ScriptedResponse stall = test_support::okResponse("late");
    stall.stallBefore = 60s;
    server_.respond("/stall", stall);
    ScriptedResponse trickle;
    // 100000 bytes in pieces of 10 at 20 ms apart would take about 200 seconds. Each gap is far
    // below the 5000 ms stall limit, so only the 500 ms total can end this transfer in time.
    trickle.generatedBodyBytes = 100000;
    trickle.tricklePieceBytes = 10;
    trickle.trickleInterval = 20ms;
    server_.respond("/trickle", trickle);
    ScriptedResponse huge;
    // Eight times the cap of 1 << 20 bytes, so the limit is reached well before the end.
    huge.generatedBodyBytes = 8 * 1024 * 1024;
    server_.respond("/huge", huge);

    // Each row is aimed at one limit; a 0 marks a limit that the row does not exercise.
    struct Case {
        const char* path;
        long stallMs;
        long totalMs;
        std::size_t cap;
    } cases[] = {
        {"/stall", 300, 0, 0},         // no byte at all
        {"/trickle", 5000, 500, 0},    // bytes keep coming, the total cap ends it
        {"/huge", 5000, 0, 1 << 20},   // the body cap ends it
    };
    for (const Case& c : cases) {
        platform::HttpRequest request = requestFor(server_.url(c.path));
        request.stallTimeoutMs = c.stallMs;
        request.totalTimeoutMs = c.totalMs;
        request.maxBodyBytes = c.cap;
        const platform::HttpResult result = platform::httpGet(request);
        EXPECT_FALSE(result.completed) << c.path;
        EXPECT_FALSE(result.error.empty()) << c.path;
        // A capped transfer may keep what had arrived, but never more than the cap.
        if (c.cap != 0) {
            EXPECT_LE(result.body.size(), c.cap);
        }
    }
}

TEST_F(HttpClient, ACancelFlagEndsAStalledRequestPromptly) {
    ScriptedResponse stall = test_support::okResponse("late");
    stall.stallBefore = 60s;
    server_.respond("/stall", stall);
    std::atomic<bool> cancel{false};
    platform::HttpRequest request = requestFor(server_.url("/stall"));
    // As long as the server's own stall, so neither the timeout nor the late answer can be what
    // ends the request early.
    request.stallTimeoutMs = 60000;
    request.cancel = &cancel;

    std::atomic<bool> finished{false};
    // Not atomic: the worker writes it and this thread reads it only after join, which orders the
    // two.
    platform::HttpResult result;
    std::thread worker([&] {
        result = platform::httpGet(request);
        finished = true;
    });
    ASSERT_TRUE(server_.waitForRequests(1, testing_support::kPatience));
    // Set once the server has the request, so the flag interrupts a transfer under way and not one
    // yet to start.
    cancel = true;
    // The suite's patience is well short of the 60 s stall, which must not hold the caller.
    EXPECT_TRUE(testing_support::waitUntil([&] { return finished.load(); }));
    worker.join();
    EXPECT_FALSE(result.completed);
    EXPECT_EQ(result.error, "cancelled");
}

// Covers both ways to fail, an answer that is not 200 and a body cut off by the cap, then a
// success over the same target. Anyone reading the target must find the old file or the whole new
// one, never a part.
TEST_F(HttpClient, DownloadReplacesTheTargetOnlyWithACompleteBody) {
    const auto folder = testing_support::makeTemporaryFolder("nimbra-http");
    const auto target = folder / "NimbraUpdater";
    // The temporary stream closes at the end of this statement, so the old content is on disk
    // before the first download.
    std::ofstream(target) << "old";

    server_.respond("/missing", test_support::statusResponse(404));
    ScriptedResponse huge;
    huge.generatedBodyBytes = 3 * 1024 * 1024;
    server_.respond("/huge", huge);
    for (const char* path : {"/missing", "/huge"}) {
        platform::HttpRequest request = requestFor(server_.url(path));
        // The 3 MiB body passes this 1 MiB limit partway, when some of it has already arrived; the
        // 404 fails on its status instead.
        request.maxBodyBytes = 1 << 20;
        EXPECT_FALSE(platform::httpDownload(request, target.string()).ok()) << path;
        EXPECT_EQ(readWhole(target), "old") << path;
    }

    const std::string program(5000, 'p');
    server_.respond("/precompiled/NimbraUpdater", test_support::okResponse(program));
    const platform::HttpResult result =
        platform::httpDownload(requestFor(server_.url("/precompiled/NimbraUpdater")), target.string());
    EXPECT_TRUE(result.ok()) << result.error;
    EXPECT_EQ(result.bodyBytes, program.size());
    // The content went to the file, so body stays empty and bodyBytes is the only count of what
    // was received.
    EXPECT_TRUE(result.body.empty());
    EXPECT_EQ(readWhole(target), program);

    // No temporary file is left behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 1);
    std::filesystem::remove_all(folder);
}

// Uses no server, since each address must be refused for its scheme. The empty string and the
// address without a scheme count as refused too, not as http by default.
TEST(HttpAddress, OnlyHttpAndHttpsAreFetched) {
    for (const char* url : {"file:///etc/passwd", "ftp://127.0.0.1/x", "", "127.0.0.1/x"}) {
        const platform::HttpResult result = platform::httpGet(requestFor(url));
        EXPECT_FALSE(result.completed) << url;
        EXPECT_FALSE(result.error.empty()) << url;
    }
}

}  // namespace
