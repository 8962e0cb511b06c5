/*
 * Serves one scripted answer per connection on real loopback sockets, so client code can be tested
 * end to end. An acceptor thread hands each connection to its own worker, which reads one request,
 * records it, looks up the answer by path, sends it and closes. The mutex guards the script, the
 * recorded requests and the open connections; the condition variable announces both new requests
 * and the stop. Blocking waits are cut into short polls or wait on that variable, so the
 * destructor can join the threads soon.
 */
#include "tests/support/http_test_server.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "tests/support/loopback_socket.h"

namespace test_support {

namespace {

constexpr std::size_t kMaxHeaderBytes = 64 * 1024;
constexpr std::size_t kMaxRequestBody = 16 * 1024 * 1024;
constexpr std::size_t kPieceBytes = 64 * 1024;
constexpr char kTlsHandshakeByte = 0x16;
// How often a waiting connection or the acceptor looks whether the server stops.
constexpr int kStopCheckMs = 50;

const char* reasonPhrase(int status) {
    switch (status) {
        case 200: return "OK";
        case 301: return "Moved Permanently";
        case 302: return "Found";
        case 304: return "Not Modified";
        case 307: return "Temporary Redirect";
        case 404: return "Not Found";
        case 500: return "Internal Server Error";
        default: return "Status";
    }
}

bool sameName(const std::string& a, const std::string& b) {
    // The four-iterator form makes names of different length unequal. The cast is needed because
    // tolower is undefined for negative char values.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}

std::string trim(const std::string& text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    // For " 12 " first is 1 and the last kept index 2, so two characters are taken.
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

using net::sendAll;

// Reads until `buffer` holds at least `wanted` bytes; false when the peer or the server stops.
bool readAtLeast(net::Socket socket, const std::atomic<bool>& stopping, std::string& buffer, std::size_t wanted) {
    char chunk[4096];
    while (buffer.size() < wanted) {
        // Polling in short slices lets a worker on a silent connection notice the stop. The flag
        // is checked again afterwards because the destructor's shutdown also makes the socket
        // readable.
        while (!net::readable(socket, kStopCheckMs))
            if (stopping.load()) return false;
        if (stopping.load()) return false;
        const long n = net::receiveSome(socket, chunk, sizeof chunk);
        if (n <= 0) return false;
        buffer.append(chunk, static_cast<std::size_t>(n));
    }
    return true;
}

// Parses the head of a request into `request`; false when it is malformed.
bool parseHead(const std::string& head, RecordedRequest& request) {
    std::size_t lineEnd = head.find("\r\n");
    const std::string first = head.substr(0, lineEnd);
    const auto space1 = first.find(' ');
    const auto space2 = first.find(' ', space1 + 1);
    if (space1 == std::string::npos || space2 == std::string::npos) return false;
    request.method = first.substr(0, space1);
    // For "GET /a?b=1 HTTP/1.1" the spaces are at 3 and 10, so the target is the 6 characters from
    // index 4.
    request.target = first.substr(space1 + 1, space2 - space1 - 1);
    while (lineEnd != std::string::npos && lineEnd + 2 < head.size()) {
        const std::size_t start = lineEnd + 2;
        lineEnd = head.find("\r\n", start);
        // The last header has no line end, since the caller cuts the head before the blank line.
        // lineEnd is then npos, substr clips the huge length to the rest, and the loop ends.
        const std::string line = head.substr(start, lineEnd - start);
        const auto colon = line.find(':');
        if (colon == std::string::npos) continue;
        request.headers.emplace_back(line.substr(0, colon), trim(line.substr(colon + 1)));
    }
    return true;
}

}  // namespace

std::string RecordedRequest::header(const std::string& name) const {
    for (const auto& [key, value] : headers)
        if (sameName(key, name)) return value;
    return {};
}

bool RecordedRequest::hasHeader(const std::string& name) const {
    return std::any_of(headers.begin(), headers.end(),
                       [&](const auto& entry) { return sameName(entry.first, name); });
}

ScriptedResponse okResponse(std::string body) {
    ScriptedResponse response;
    response.body = std::move(body);
    return response;
}

ScriptedResponse redirectResponse(std::string location, int status) {
    ScriptedResponse response;
    response.status = status;
    response.headers.push_back("Location: " + location);
    return response;
}

ScriptedResponse statusResponse(int status) {
    ScriptedResponse response;
    response.status = status;
    return response;
}

// port_ is declared before listener_, so its zero is in place before listenOnLoopback writes the
// real port. The thread starts in the body, when all members exist.
HttpTestServer::HttpTestServer() : listener_(net::listenOnLoopback(port_)) {
    acceptor_ = std::thread([this] { acceptLoop(); });
}

HttpTestServer::~HttpTestServer() {
    {
        std::lock_guard lock(mutex_);
        // Set under the mutex, so that a thread about to wait on changed_ can't test the flag too
        // early and then miss the notification.
        stopping_ = true;
        // Shut down but not closed: the worker still uses the descriptor and closes it itself.
        for (const net::Socket connection : connections_) net::shutdownBoth(connection);
    }
    changed_.notify_all();
    // The acceptor goes first, because it adds to workers_. The mutex must be free by now, as
    // workers take it to finish.
    acceptor_.join();
    for (std::thread& worker : workers_) worker.join();
    net::closeSocket(listener_);
}

std::string HttpTestServer::url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

void HttpTestServer::respond(const std::string& path, ScriptedResponse response) {
    std::lock_guard lock(mutex_);
    script_[path] = std::move(response);
}

std::vector<RecordedRequest> HttpTestServer::requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

bool HttpTestServer::waitForRequests(std::size_t count, std::chrono::milliseconds timeout) const {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, timeout, [&] { return requests_.size() >= count; });
}

bool HttpTestServer::sleepUnlessStopping(std::chrono::milliseconds duration) {
    std::unique_lock lock(mutex_);
    // wait_for returns the predicate's value, so true from here means the full time passed.
    // Notifications for new requests don't end the sleep early.
    return !changed_.wait_for(lock, duration, [&] { return stopping_.load(); });
}

void HttpTestServer::acceptLoop() {
    while (!stopping_.load()) {
        if (!net::readable(listener_, kStopCheckMs)) continue;
        const net::Socket connection = net::acceptConnection(listener_);
        if (connection == net::kNoSocket) continue;
        std::lock_guard lock(mutex_);
        // The destructor may already have gone through connections_ while this thread waited for
        // the lock; a connection added now would miss its shutdown.
        if (stopping_) {
            net::closeSocket(connection);
            return;
        }
        connections_.push_back(connection);
        workers_.emplace_back([this, connection] { serve(connection); });
    }
}

void HttpTestServer::serve(net::Socket connection) {
    std::string buffer;
    std::size_t headEnd = std::string::npos;
    while ((headEnd = buffer.find("\r\n\r\n")) == std::string::npos && buffer.size() < kMaxHeaderBytes) {
        // Asking for one byte more than is held means waiting for whatever arrives next, up to one
        // chunk.
        if (!readAtLeast(connection, stopping_, buffer, buffer.size() + 1)) break;
        // A TLS handshake (a client asked for https): hang up at once, as a plain server would.
        if (buffer[0] == kTlsHandshakeByte) break;
    }

    RecordedRequest request;
    bool complete = headEnd != std::string::npos && parseHead(buffer.substr(0, headEnd), request);
    if (complete) {
        // A missing Content-Length reads as an empty string, which strtoull turns into 0, so no
        // body is awaited.
        const std::size_t bodyBytes = std::min<std::size_t>(
            std::strtoull(request.header("Content-Length").c_str(), nullptr, 10), kMaxRequestBody);
        // Such a client may hold its body back until this interim answer, and the read below would
        // wait for it. 25 is the length of the text with both line ends.
        if (bodyBytes > 0 && sameName(request.header("Expect"), "100-continue"))
            sendAll(connection, "HTTP/1.1 100 Continue\r\n\r\n", 25);
        // Part of the body may have come with the head. With headEnd at 60 and a 10-byte body, the
        // buffer must reach 74 bytes, the 4 being the blank line's separator.
        complete = readAtLeast(connection, stopping_, buffer, headEnd + 4 + bodyBytes);
        request.body = buffer.substr(headEnd + 4, bodyBytes);
    }

    ScriptedResponse response = statusResponse(404);
    if (complete) {
        std::lock_guard lock(mutex_);
        const std::string path = request.target.substr(0, request.target.find('?'));
        // Copied under the lock, so a later respond() doesn't change an answer already under way.
        if (const auto found = script_.find(path); found != script_.end()) response = found->second;
        // Recorded before anything of the final answer is sent, so waitForRequests can return
        // while the response still stalls or trickles. Incomplete requests are neither recorded
        // nor answered.
        requests_.push_back(request);
    }
    changed_.notify_all();

    if (complete && (response.stallBefore.count() == 0 || sleepUnlessStopping(response.stallBefore))) {
        const std::string body = response.generatedBodyBytes != 0
                                     ? std::string()
                                     : response.body;
        const std::size_t length =
            response.generatedBodyBytes != 0 ? response.generatedBodyBytes : body.size();
        std::string head = "HTTP/1.1 " + std::to_string(response.status) + " " +
                           reasonPhrase(response.status) + "\r\nConnection: close\r\n";
        for (const std::string& line : response.headers) head += line + "\r\n";
        // A 304 carries no body, so it gets no length and skips the sending loop.
        if (response.status != 304) head += "Content-Length: " + std::to_string(length) + "\r\n";
        head += "\r\n";
        bool open = sendAll(connection, head.data(), head.size());
        std::size_t sent = 0;
        const std::size_t piece = response.tricklePieceBytes != 0 ? response.tricklePieceBytes : kPieceBytes;
        // One piece of filler is sent again and again, so a huge body needs little memory: 150000
        // bytes go out as 65536, 65536 and 18928.
        const std::string filler(response.generatedBodyBytes != 0 ? piece : 0, 'x');
        while (open && response.status != 304 && sent < length) {
            const std::size_t n = std::min(piece, length - sent);
            const char* data = response.generatedBodyBytes != 0 ? filler.data() : body.data() + sent;
            open = sendAll(connection, data, n);
            sent += n;
            // No pause follows the last piece: 10 bytes in pieces of 4 go out as 4, 4 and 2 with
            // two pauses.
            if (open && response.tricklePieceBytes != 0 && sent < length)
                open = sleepUnlessStopping(response.trickleInterval);
        }
    }
    // Closing and erasing share one lock. Otherwise the system could reuse the number for a new
    // connection, and the destructor or the erase would hit the wrong one.
    std::lock_guard lock(mutex_);
    net::shutdownBoth(connection);
    net::closeSocket(connection);
    connections_.erase(std::remove(connections_.begin(), connections_.end(), connection), connections_.end());
}

}  // namespace test_support
