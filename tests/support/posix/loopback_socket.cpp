/*
 * Implements the test server's socket calls with POSIX sockets, passing descriptors around as the
 * wider Socket type. Failures come back as return values, except in listenOnLoopback, which throws
 * because no test can run without a listener.
 */
#include "tests/support/loopback_socket.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace test_support::net {

Socket listenOnLoopback(std::uint16_t& port) {
    const int listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listener < 0) throw std::runtime_error("socket");
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // The address still has port 0 here, which lets the system pick a free one; getsockname then
    // writes the chosen port back into it.
    if (bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(listener, 16) != 0 ||
        getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        close(listener);
        throw std::runtime_error("cannot listen on 127.0.0.1");
    }
    port = ntohs(address.sin_port);
    return listener;
}

bool readable(Socket socket, int timeoutMs) {
    pollfd entry{static_cast<int>(socket), POLLIN, 0};
    // Only a timeout gives 0. A hang-up or error counts as readable too, so the caller goes on to
    // receive or accept and sees the failure there.
    return poll(&entry, 1, timeoutMs) != 0;  // an error counts: the next call reports it
}

Socket acceptConnection(Socket listener) {
    const int connection = accept4(static_cast<int>(listener), nullptr, nullptr, SOCK_CLOEXEC);
    return connection < 0 ? kNoSocket : connection;
}

long receiveSome(Socket socket, char* data, std::size_t size) {
    return static_cast<long>(recv(static_cast<int>(socket), data, size, 0));
}

bool sendAll(Socket socket, const char* data, std::size_t size) {
    while (size > 0) {
        // send may take just part of the data, hence the loop. MSG_NOSIGNAL turns a vanished peer
        // into an error return instead of a SIGPIPE that would end the test process.
        const ssize_t n = send(static_cast<int>(socket), data, size, MSG_NOSIGNAL);
        if (n <= 0) return false;
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

void shutdownBoth(Socket socket) { shutdown(static_cast<int>(socket), SHUT_RDWR); }

void closeSocket(Socket socket) { close(static_cast<int>(socket)); }

}  // namespace test_support::net
