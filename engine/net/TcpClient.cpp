/*
 * Fetches all the text a server sends on one connection, without sending anything itself. The name
 * is resolved on a helper thread, the resulting addresses are tried in turn, and the reply is read
 * until the peer closes or the size limit is reached. One deadline, fixed at the start, is passed
 * through all these stages, so time spent in one is lost to the next.
 */
#include "engine/net/TcpClient.h"

#include <arpa/inet.h>
#include <cerrno>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <fmt/format.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace engine {

namespace {

using Clock = std::chrono::steady_clock;

// Never negative, because poll would take a negative time-out as "wait forever". Zero makes poll
// check once and return.
int RemainingMs(Clock::time_point deadline) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

// Closes its descriptor at the end of the scope. Copying one would close the same descriptor
// twice, so ownership is handed over by setting the source to -1.
struct Fd {
    int fd = -1;
    ~Fd() {
        if (fd >= 0) ::close(fd);
    }
};

// Non-blocking connect to one address, waiting at most until the deadline.
bool ConnectOne(const addrinfo* ai, Clock::time_point deadline, Fd& out, std::string& error) {
    Fd s;
    s.fd = ::socket(ai->ai_family, ai->ai_socktype | SOCK_CLOEXEC | SOCK_NONBLOCK, ai->ai_protocol);
    if (s.fd < 0) {
        error = std::strerror(errno);
        return false;
    }
    if (::connect(s.fd, ai->ai_addr, ai->ai_addrlen) != 0) {
        // EINPROGRESS is the normal answer of a non-blocking connect; other errors are final for
        // this address.
        if (errno != EINPROGRESS) {
            error = std::strerror(errno);
            return false;
        }
        pollfd p{s.fd, POLLOUT, 0};
        int ready = ::poll(&p, 1, RemainingMs(deadline));
        if (ready <= 0) {
            error = ready == 0 ? "Connection timed out" : std::strerror(errno);
            return false;
        }
        // A socket also becomes writable when the connect has failed, so the real result has to be
        // read from SO_ERROR.
        int soError = 0;
        socklen_t len = sizeof(soError);
        ::getsockopt(s.fd, SOL_SOCKET, SO_ERROR, &soError, &len);
        if (soError != 0) {
            error = std::strerror(soError);
            return false;
        }
    }
    // Hands the socket to the caller; without the reset, `s` would close it on return.
    out.fd = s.fd;
    s.fd = -1;
    return true;
}

// Name lookup has no time-out of its own, so it runs on a helper thread that may outlive the wait.
bool Resolve(const std::string& host, int port, Clock::time_point deadline, addrinfo*& out, std::string& error) {
    struct Lookup {
        std::mutex mutex;
        std::condition_variable done;
        bool finished = false;
        bool abandoned = false;
        int rc = 0;
        addrinfo* list = nullptr;
    };
    // Shared ownership keeps the state alive for whichever side finishes last. The thread also
    // gets its own copies of the host and port text, since the caller's may be gone by then.
    auto lookup = std::make_shared<Lookup>();
    std::thread([lookup, host, service = std::to_string(port)] {
        addrinfo hints{};
        hints.ai_family = AF_UNSPEC;
        hints.ai_socktype = SOCK_STREAM;
        addrinfo* list = nullptr;
        int rc = ::getaddrinfo(host.c_str(), service.c_str(), &hints, &list);
        std::lock_guard lock(lookup->mutex);
        // The mutex makes the outcome one of two: either the waiter gave up and the list is freed
        // here, or the list is handed over and the waiter owns it.
        if (lookup->abandoned) {
            if (rc == 0) ::freeaddrinfo(list);
            return;
        }
        lookup->rc = rc;
        lookup->list = list;
        lookup->finished = true;
        lookup->done.notify_all();
    }).detach();
    std::unique_lock lock(lookup->mutex);
    // The predicate is checked once more at the deadline, so a result that is already there still
    // counts.
    if (!lookup->done.wait_until(lock, deadline, [&] { return lookup->finished; })) {
        lookup->abandoned = true;
        error = "Name lookup timed out";
        return false;
    }
    if (lookup->rc != 0) {
        error = gai_strerror(lookup->rc);
        return false;
    }
    // From here the caller must release the list with freeaddrinfo.
    out = lookup->list;
    return true;
}

} // namespace

TcpReply TcpClient::ReadAll(const std::string& host, int port, double timeoutSeconds, size_t maxBytes) {
    // The outcome starts as ConnectFailed, so the early returns below only fill in the error.
    TcpReply reply;
    auto deadline = Clock::now() + std::chrono::milliseconds(static_cast<long>(timeoutSeconds * 1000));
    if (port <= 0 || port > 65535) {
        reply.error = fmt::format("Invalid port {}", port);
        return reply;
    }
    addrinfo* list = nullptr;
    std::string error;
    if (!Resolve(host, port, deadline, list, error)) {
        reply.error = fmt::format("Could not resolve {}: {}", host, error);
        return reply;
    }
    Fd socket;
    error = "No address";
    // The first address that connects wins. Otherwise the error of the last attempt is reported,
    // or the time-out if the deadline passes between attempts.
    for (addrinfo* ai = list; ai; ai = ai->ai_next) {
        if (RemainingMs(deadline) == 0) {
            error = "Connection timed out";
            break;
        }
        if (ConnectOne(ai, deadline, socket, error)) break;
    }
    ::freeaddrinfo(list);
    if (socket.fd < 0) {
        reply.error = fmt::format("Could not connect to {}:{}: {}", host, port, error);
        return reply;
    }

    char buffer[1024];
    // Reaching `maxBytes` also ends with Ok, so a longer reply is cut without an error. On a read
    // failure, the text received so far stays in the reply.
    while (reply.text.size() < maxBytes) {
        pollfd p{socket.fd, POLLIN, 0};
        int ready = ::poll(&p, 1, RemainingMs(deadline));
        if (ready <= 0) {
            reply.outcome = TcpOutcome::ReadFailed;
            reply.error = ready == 0 ? "Read timed out" : std::strerror(errno);
            return reply;
        }
        // The request shrinks near the limit: with a limit of 1500 and 1024 bytes read, at most
        // 476 more are asked for.
        ssize_t n = ::recv(socket.fd, buffer, std::min(sizeof(buffer), maxBytes - reply.text.size()), 0);
        if (n == 0) break; // the server closed: the reply is complete
        if (n < 0) {
            // Nothing was read, but the connection is still good; poll again with the time that is
            // left.
            if (errno == EINTR || errno == EAGAIN) continue;
            reply.outcome = TcpOutcome::ReadFailed;
            reply.error = std::strerror(errno);
            return reply;
        }
        reply.text.append(buffer, static_cast<size_t>(n));
    }
    reply.outcome = TcpOutcome::Ok;
    return reply;
}

} // namespace engine
