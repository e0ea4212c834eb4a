/*
 * Relays bytes between clients and a target port with a single thread built around poll. Each
 * accepted client is paired with its own connection to the target, and the end of either side
 * closes both. The test's thread steers the loop through atomic flags and a pipe that wakes poll.
 * Until the thread is joined only the loop closes paired sockets, so no descriptor disappears
 * while it is being polled.
 */
#include "tests/support/TcpProxy.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace mirel::test {

TcpProxy::TcpProxy(int targetPort) : _target(targetPort) {
    _listen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    // The port stays zero, so the system picks a free one, read back below.
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(_listen, reinterpret_cast<sockaddr*>(&addr), sizeof(addr));
    ::listen(_listen, 64);
    socklen_t len = sizeof(addr);
    ::getsockname(_listen, reinterpret_cast<sockaddr*>(&addr), &len);
    _port = ntohs(addr.sin_port);
    // Non-blocking, so the loop can read the pipe until it is empty without getting stuck.
    [[maybe_unused]] int r = ::pipe2(_wake, O_CLOEXEC | O_NONBLOCK);
    _thread = std::thread([this] { Loop(); });
}

TcpProxy::~TcpProxy() {
    // The flag is set before the wake-up byte, so the loop sees it once it wakes.
    _stop = true;
    [[maybe_unused]] auto n = ::write(_wake[1], "x", 1);
    _thread.join();
    // The loop has ended by now, so the pairs can be read without the lock.
    for (auto [a, b] : _pairs) {
        ::close(a);
        ::close(b);
    }
    ::close(_listen);
    ::close(_wake[0]);
    ::close(_wake[1]);
}

void TcpProxy::Drop() {
    // Set before the wake-up, so the loop's next round closes the pairs and later clients are
    // turned away.
    _down = true;
    [[maybe_unused]] auto n = ::write(_wake[1], "x", 1);
    // Returns once the loop has cut every connection.
    for (;;) {
        {
            std::lock_guard lock(_mutex);
            if (_pairs.empty()) return;
        }
        std::this_thread::yield();
    }
}

void TcpProxy::Restore() {
    // Needs no wake-up: the flag is read again when a client is accepted. Connections that were
    // cut stay cut.
    _down = false;
}

void TcpProxy::Loop() {
    char buf[65536];
    while (!_stop) {
        std::vector<pollfd> fds{{_listen, POLLIN, 0}, {_wake[0], POLLIN, 0}};
        std::vector<std::pair<int, int>> pairs;
        {
            std::lock_guard lock(_mutex);
            if (_down) {
                for (auto [a, b] : _pairs) {
                    ::close(a);
                    ::close(b);
                }
                _pairs.clear();
            }
            // A snapshot, so the lock is not held during poll or the transfers.
            pairs = _pairs;
        }
        // Slots 0 and 1 are the listener and the pipe, so the first pair sits in slots 2 and 3,
        // the next in 4 and 5.
        for (auto [a, b] : pairs) {
            fds.push_back({a, POLLIN, 0});
            fds.push_back({b, POLLIN, 0});
        }
        // The 100 ms limit means the flags are checked again even if no wake-up arrives.
        if (::poll(fds.data(), fds.size(), 100) <= 0) continue;
        if (fds[1].revents) {
            // Drained fully, or the leftover bytes would make the next poll return at once.
            while (::read(_wake[0], buf, sizeof(buf)) > 0) {
            }
        }
        if (fds[0].revents & POLLIN) {
            // Accepts even while down, so the client is closed straight away instead of waiting in
            // the backlog.
            int c = ::accept4(_listen, nullptr, nullptr, SOCK_CLOEXEC);
            if (c >= 0) {
                ++_accepted;
                int s = -1;
                if (!_down) {
                    s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
                    sockaddr_in addr{};
                    addr.sin_family = AF_INET;
                    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
                    addr.sin_port = htons(uint16_t(_target));
                    if (::connect(s, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0) {
                        ::close(s);
                        s = -1;
                    }
                }
                if (s < 0) {
                    ::close(c);
                } else {
                    std::lock_guard lock(_mutex);
                    // Joins the polled set in the next round; `fds` was built before this pair
                    // existed.
                    _pairs.emplace_back(c, s);
                }
            }
        }
        std::vector<std::pair<int, int>> dead;
        for (std::size_t i = 2; i + 1 < fds.size(); i += 2) {
            int a = fds[i].fd, b = fds[i + 1].fd;
            bool gone = false;
            for (int k = 0; k < 2 && !gone; ++k) {
                const pollfd& f = fds[i + k];
                if (!(f.revents & (POLLIN | POLLHUP | POLLERR))) continue;
                ssize_t n = ::recv(f.fd, buf, sizeof(buf), 0);
                // Zero means the peer closed its side and a negative value is an error; both end
                // the pair.
                if (n <= 0) {
                    gone = true;
                    break;
                }
                int to = k == 0 ? b : a;
                // send may take only part: of 1000 bytes it might accept 600, and the next pass
                // sends 400 from offset 600. MSG_NOSIGNAL turns a closed peer into an error return
                // instead of a SIGPIPE that would end the process.
                for (ssize_t off = 0; off < n;) {
                    ssize_t w = ::send(to, buf + off, std::size_t(n - off), MSG_NOSIGNAL);
                    if (w <= 0) {
                        gone = true;
                        break;
                    }
                    off += w;
                }
            }
            if (gone) dead.emplace_back(a, b);
        }
        if (!dead.empty()) {
            std::lock_guard lock(_mutex);
            for (auto d : dead) {
                // Removed from the list before the sockets close, all under the lock, so Drop()
                // sees an empty list only after these closes.
                std::erase(_pairs, d);
                ::close(d.first);
                ::close(d.second);
            }
        }
    }
}

} // namespace mirel::test
