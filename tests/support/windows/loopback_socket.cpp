/*
 * Blocking TCP over Winsock for tests that need a server on 127.0.0.1. listenOnLoopback also
 * starts Winsock, so it has to run before the other calls here; connections accepted from its
 * listener are then read, written, shut down and closed. Handles travel as Socket and raw() turns
 * them back into SOCKET at each call. The caller owns each handle and ends it with closeSocket.
 */
#include "tests/support/loopback_socket.h"

#include <winsock2.h>
#include <ws2tcpip.h>

#include <mutex>
#include <stdexcept>

namespace test_support::net {

namespace {

SOCKET raw(Socket socket) { return static_cast<SOCKET>(socket); }

// Winsock takes an int length, so a size of 0x50000000 becomes a call for 0x40000000 bytes;
// sendAll loops for the rest.
int clampedSize(std::size_t size) { return size > 0x40000000u ? 0x40000000 : static_cast<int>(size); }

}  // namespace

Socket listenOnLoopback(std::uint16_t& port) {
    static std::once_flag started;
    std::call_once(started, [] {
        WSADATA data;
        if (WSAStartup(MAKEWORD(2, 2), &data) != 0) throw std::runtime_error("WSAStartup");
    });
    const SOCKET listener = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (listener == INVALID_SOCKET) throw std::runtime_error("socket");
    // Nobody else may take the port while the test holds it.
    BOOL exclusive = TRUE;
    setsockopt(listener, SOL_SOCKET, SO_EXCLUSIVEADDRUSE, reinterpret_cast<const char*>(&exclusive), sizeof exclusive);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int length = sizeof address;
    // The port was left at 0, so bind picks a free one and getsockname reads it back into address.
    if (bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(listener, 16) != 0 ||
        getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        closesocket(listener);
        throw std::runtime_error("cannot listen on 127.0.0.1");
    }
    port = ntohs(address.sin_port);
    return static_cast<Socket>(listener);
}

bool readable(Socket socket, int timeoutMs) {
    WSAPOLLFD entry{};
    entry.fd = raw(socket);
    entry.events = POLLRDNORM;
    return WSAPoll(&entry, 1, timeoutMs) != 0;  // an error counts: the next call reports it
}

Socket acceptConnection(Socket listener) {
    const SOCKET connection = accept(raw(listener), nullptr, nullptr);
    return connection == INVALID_SOCKET ? kNoSocket : static_cast<Socket>(connection);
}

long receiveSome(Socket socket, char* data, std::size_t size) {
    return recv(raw(socket), data, clampedSize(size), 0);
}

bool sendAll(Socket socket, const char* data, std::size_t size) {
    while (size > 0) {
        const int n = send(raw(socket), data, clampedSize(size), 0);
        // send may take only part of the data; the loop moves on by what was taken.
        if (n <= 0) return false;
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

void shutdownBoth(Socket socket) { shutdown(raw(socket), SD_BOTH); }

void closeSocket(Socket socket) { closesocket(raw(socket)); }

}  // namespace test_support::net
