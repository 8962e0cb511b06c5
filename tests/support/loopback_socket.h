#pragma once
// The few socket calls the loopback test server makes, for POSIX sockets and for Winsock.

#include <cstddef>
#include <cstdint>

namespace test_support::net {

using Socket = std::intptr_t;
inline constexpr Socket kNoSocket = -1;

/// A listening socket on an ephemeral port of 127.0.0.1; `port` receives the port. Throws
/// std::runtime_error when none can be made.
Socket listenOnLoopback(std::uint16_t& port);

/// Waits up to `timeoutMs` until `socket` has something to read, a connection to accept, or has
/// failed or been shut down; true when it has.
bool readable(Socket socket, int timeoutMs);

/// The next connection of a listener; kNoSocket when none could be taken.
Socket acceptConnection(Socket listener);

/// Receives up to `size` bytes; 0 or less at the end or on a failure.
long receiveSome(Socket socket, char* data, std::size_t size);

/// Sends all `size` bytes; false when the peer went away.
bool sendAll(Socket socket, const char* data, std::size_t size);

/// Ends both directions, waking anyone waiting on the socket.
void shutdownBoth(Socket socket);

void closeSocket(Socket socket);

}  // namespace test_support::net
