#pragma once
// The real client in a pseudo-terminal, as a person types at it: keys go in, and each read waits
// for its text with a deadline (real time) instead of a fixed pause.
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <string>
#include <vector>

namespace mirel::test {

class PtyClient {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr const char* kPrompt = "mirel> ";

    explicit PtyClient(std::chrono::seconds deadline) : _deadline(deadline) {}
    ~PtyClient() {
        if (pid > 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        if (master >= 0) close(master);
    }
    PtyClient(const PtyClient&) = delete;
    PtyClient& operator=(const PtyClient&) = delete;

    // Starts args[0] with those arguments on a 40x200 terminal.
    void Start(std::vector<std::string> args) {
        winsize size{40, 200, 0, 0};
        pid = forkpty(&master, nullptr, nullptr, &size);
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            setenv("TERM", "xterm", 1);
            std::vector<char*> argv;
            for (auto& a : args)
                argv.push_back(a.data());
            argv.push_back(nullptr);
            execv(argv[0], argv.data());
            _exit(127);
        }
    }

    void Type(const std::string& keys) {
        EXPECT_EQ(write(master, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
    }

    // Reads until `text` shows after what was already read; returns what came up to and with it
    // (without carriage returns and terminal control sequences).
    std::string ReadUntil(const std::string& text) {
        auto deadline = Clock::now() + _deadline;
        for (;;) {
            std::string clean = Clean(output);
            if (auto at = clean.find(text, read); at != std::string::npos) {
                std::string chunk = clean.substr(read, at + text.size() - read);
                read = at + text.size();
                return chunk;
            }
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            if (left.count() <= 0) break;
            if (!Drain(static_cast<int>(left.count()))) break;
        }
        ADD_FAILURE() << "no \"" << text << "\" within the deadline; the terminal showed:\n"
                      << Clean(output).substr(read);
        return {};
    }

    // What the keys made the client print: everything up to the next prompt.
    std::string Run(const std::string& keys) {
        Type(keys);
        return ReadUntil(kPrompt);
    }

    // Reads what the terminal has within `waitMs`; false when nothing came or it closed. Keeping
    // it drained means the client never blocks writing to it.
    bool Drain(int waitMs) {
        pollfd fd{master, POLLIN, 0};
        if (poll(&fd, 1, waitMs) <= 0) return false;
        char buffer[4096];
        ssize_t n = ::read(master, buffer, sizeof buffer);
        if (n <= 0) return false;
        output.append(buffer, static_cast<size_t>(n));
        return true;
    }

    // Without carriage returns and CSI sequences (cursor moves, clearing, colours).
    static std::string Clean(const std::string& raw) {
        std::string out;
        for (size_t i = 0; i < raw.size(); ++i) {
            if (raw[i] == '\r') continue;
            if (raw[i] == '\x1b' && i + 1 < raw.size() && raw[i + 1] == '[') {
                i += 2;
                while (i < raw.size() &&
                       (std::isdigit(static_cast<unsigned char>(raw[i])) || raw[i] == ';' || raw[i] == '?'))
                    ++i;
                continue; // i is on the final letter
            }
            out += raw[i];
        }
        return out;
    }

    pid_t pid = -1;
    int master = -1;
    std::string output;
    size_t read = 0;

private:
    std::chrono::seconds _deadline;
};

} // namespace mirel::test
