#include "tests/support/http_test_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <strings.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace test_support {

namespace {

constexpr std::size_t kMaxHeaderBytes = 64 * 1024;
constexpr std::size_t kMaxRequestBody = 16 * 1024 * 1024;
constexpr std::size_t kPieceBytes = 64 * 1024;
constexpr char kTlsHandshakeByte = 0x16;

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
    return a.size() == b.size() && strncasecmp(a.data(), b.data(), a.size()) == 0;
}

std::string trim(const std::string& text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

bool sendAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = send(fd, data, size, MSG_NOSIGNAL);
        if (n <= 0) return false;
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// Reads until `buffer` holds at least `wanted` bytes; false when the peer or the server stops.
bool readAtLeast(int fd, int wakeFd, std::string& buffer, std::size_t wanted) {
    char chunk[4096];
    while (buffer.size() < wanted) {
        pollfd fds[2] = {{fd, POLLIN, 0}, {wakeFd, POLLIN, 0}};
        if (poll(fds, 2, -1) < 0) return false;
        if (fds[1].revents != 0) return false;
        const ssize_t n = recv(fd, chunk, sizeof chunk, 0);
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
    request.target = first.substr(space1 + 1, space2 - space1 - 1);
    while (lineEnd != std::string::npos && lineEnd + 2 < head.size()) {
        const std::size_t start = lineEnd + 2;
        lineEnd = head.find("\r\n", start);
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

HttpTestServer::HttpTestServer() {
    int pipeEnds[2];
    if (pipe2(pipeEnds, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
    wakeRead_ = pipeEnds[0];
    wakeWrite_ = pipeEnds[1];
    listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listener_ < 0) throw std::runtime_error("socket");
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    socklen_t length = sizeof address;
    if (bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(listener_, 16) != 0 ||
        getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        throw std::runtime_error("cannot listen on 127.0.0.1");
    port_ = ntohs(address.sin_port);
    acceptor_ = std::thread([this] { acceptLoop(); });
}

HttpTestServer::~HttpTestServer() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        for (int fd : connections_) shutdown(fd, SHUT_RDWR);
    }
    changed_.notify_all();
    const char byte = 1;
    (void)!write(wakeWrite_, &byte, 1);
    acceptor_.join();
    for (std::thread& worker : workers_) worker.join();
    close(listener_);
    close(wakeRead_);
    close(wakeWrite_);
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
    return !changed_.wait_for(lock, duration, [&] { return stopping_; });
}

void HttpTestServer::acceptLoop() {
    for (;;) {
        pollfd fds[2] = {{listener_, POLLIN, 0}, {wakeRead_, POLLIN, 0}};
        if (poll(fds, 2, -1) < 0) continue;
        if (fds[1].revents != 0) return;
        const int connection = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0) continue;
        std::lock_guard lock(mutex_);
        if (stopping_) {
            close(connection);
            return;
        }
        connections_.push_back(connection);
        workers_.emplace_back([this, connection] { serve(connection); });
    }
}

void HttpTestServer::serve(int connection) {
    std::string buffer;
    std::size_t headEnd = std::string::npos;
    while ((headEnd = buffer.find("\r\n\r\n")) == std::string::npos && buffer.size() < kMaxHeaderBytes) {
        if (!readAtLeast(connection, wakeRead_, buffer, buffer.size() + 1)) break;
        // A TLS handshake (a client asked for https): hang up at once, as a plain server would.
        if (buffer[0] == kTlsHandshakeByte) break;
    }

    RecordedRequest request;
    bool complete = headEnd != std::string::npos && parseHead(buffer.substr(0, headEnd), request);
    if (complete) {
        const std::size_t bodyBytes = std::min<std::size_t>(
            std::strtoull(request.header("Content-Length").c_str(), nullptr, 10), kMaxRequestBody);
        if (bodyBytes > 0 && sameName(request.header("Expect"), "100-continue"))
            sendAll(connection, "HTTP/1.1 100 Continue\r\n\r\n", 25);
        complete = readAtLeast(connection, wakeRead_, buffer, headEnd + 4 + bodyBytes);
        request.body = buffer.substr(headEnd + 4, bodyBytes);
    }

    ScriptedResponse response = statusResponse(404);
    if (complete) {
        std::lock_guard lock(mutex_);
        const std::string path = request.target.substr(0, request.target.find('?'));
        if (const auto found = script_.find(path); found != script_.end()) response = found->second;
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
        if (response.status != 304) head += "Content-Length: " + std::to_string(length) + "\r\n";
        head += "\r\n";
        bool open = sendAll(connection, head.data(), head.size());
        std::size_t sent = 0;
        const std::size_t piece = response.tricklePieceBytes != 0 ? response.tricklePieceBytes : kPieceBytes;
        const std::string filler(response.generatedBodyBytes != 0 ? piece : 0, 'x');
        while (open && response.status != 304 && sent < length) {
            const std::size_t n = std::min(piece, length - sent);
            const char* data = response.generatedBodyBytes != 0 ? filler.data() : body.data() + sent;
            open = sendAll(connection, data, n);
            sent += n;
            if (open && response.tricklePieceBytes != 0 && sent < length)
                open = sleepUnlessStopping(response.trickleInterval);
        }
    }
    std::lock_guard lock(mutex_);
    shutdown(connection, SHUT_RDWR);
    close(connection);
    connections_.erase(std::remove(connections_.begin(), connections_.end(), connection), connections_.end());
}

}  // namespace test_support
