// mirel-devserver as a process: the ports it got are on its first line, a port already taken ends
// a second server at once with a message, and SIGTERM stops it cleanly.
#include "mirel/BuildPaths.h"
#include "tests/support/EngineTest.h"

#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <regex>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

struct Child {
    pid_t pid = -1;
    int out = -1, err = -1;
};

Child Spawn(const std::vector<std::string>& args) {
    int out[2], err[2];
    EXPECT_EQ(::pipe2(out, O_CLOEXEC), 0);
    EXPECT_EQ(::pipe2(err, O_CLOEXEC), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, err[1], 2);
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    Child c;
    EXPECT_EQ(posix_spawn(&c.pid, argv[0], &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    ::close(err[1]);
    c.out = out[0];
    c.err = err[0];
    return c;
}

// Reads from `fd` until a line break or its end, waiting at most `seconds` in all.
std::string ReadLine(int fd, double seconds) {
    std::string text;
    int left = static_cast<int>(seconds * 1000);
    while (text.find('\n') == std::string::npos) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, left) <= 0) break;
        char buffer[512];
        auto n = ::read(fd, buffer, sizeof buffer);
        if (n <= 0) break;
        text.append(buffer, static_cast<size_t>(n));
    }
    return text;
}

// The exit status once the child has ended (its standard error closes), or -1 after `seconds`.
int WaitExit(Child& c, double seconds) {
    int left = static_cast<int>(seconds * 1000);
    for (;;) {
        pollfd p{c.err, POLLIN, 0};
        if (::poll(&p, 1, left) <= 0) return -1;
        char buffer[512];
        if (::read(c.err, buffer, sizeof buffer) <= 0) break;
    }
    int status = 0;
    if (::waitpid(c.pid, &status, 0) != c.pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

class DevServerProcessTest : public mirel::test::EngineTest {};

TEST_F(DevServerProcessTest, ASecondServerOnATakenPortEndsAtOnceWithAMessage) {
    const std::string binary = std::string(MIREL_BINARY_DIR) + "/mirel-devserver";
    auto first = Spawn({binary, "--server-dir", TempDir("first"), "--port", "0"});
    std::string line = ReadLine(first.out, 30);
    std::smatch m;
    ASSERT_TRUE(std::regex_search(
        line, m, std::regex(R"(devserver on http://127\.0\.0\.1:(\d+), daytime on port (\d+))")))
        << line;
    std::string port = m[1];
    EXPECT_NE(port, "0");
    EXPECT_NE(m[2].str(), "0");

    auto second = Spawn({binary, "--server-dir", TempDir("second"), "--port", port, "--daytime-port", "0"});
    std::string message = ReadLine(second.err, 30);
    EXPECT_EQ(message,
              "mirel-devserver: cannot listen on 127.0.0.1 port " + port + ": it is in use or not allowed\n");
    EXPECT_EQ(WaitExit(second, 30), 1);

    ASSERT_EQ(::kill(first.pid, SIGTERM), 0);
    EXPECT_EQ(WaitExit(first, 30), 0) << "SIGTERM ends the server cleanly";
    for (int fd : {first.out, first.err, second.out, second.err})
        ::close(fd);
}

} // namespace
