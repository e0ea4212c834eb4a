#pragma once
// Runs the built client on a device and server folder and, when asked, kills it with SIGKILL
// after so many lines of its log and a little more time, for the crash tests.
#include "mirel/BuildPaths.h"
#include "tests/support/FirstVisit.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace mirel::test {

struct ClientFolders {
    std::string dataDir, serverDir;
};

struct ChildRun {
    std::string script;
    int killAfterLines = -1; // -1: let it finish
    std::string killAfterText; // or: kill once the log shows this text
    int jitterMicros = 0;
    bool killed = false;
    int status = 0;
    int lines = 0; // log lines read from the child
};

// Starts mirel on the chain's folders; after `killAfterLines` lines of its log and a little more
// time, kills it with SIGKILL. The log is read as it comes, so the kill follows the child's progress.
inline void Execute(const ClientFolders& chain, ChildRun& run) {
    const std::string mirel = std::string(MIREL_BINARY_DIR) + "/app/mirel";
    std::vector<std::string> args = {
        mirel,         "--headless",           "--script",      run.script,          "--data-dir",
        chain.dataDir, "--server-dir",         chain.serverDir, "--device-id",       "kill-device",
        "--now",       "2026-03-02T12:00:00Z", "--tz",          "America/Sao_Paulo", "--dev-services"};
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 2);
    pid_t pid = -1;
    int rc = posix_spawn(&pid, mirel.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    if (rc != 0) {
        ::close(fds[0]);
        run.status = -1;
        return;
    }
    int lines = 0;
    char buf[4096];
    std::string seen; // the log so far, when waiting for a text
    bool kill = false;
    while (!kill) {
        if (run.killAfterLines >= 0 && lines >= run.killAfterLines) kill = true;
        if (!run.killAfterText.empty() && seen.find(run.killAfterText) != std::string::npos) kill = true;
        if (kill) break;
        ssize_t n = ::read(fds[0], buf, sizeof buf);
        if (n <= 0) break;
        lines += static_cast<int>(std::count(buf, buf + n, '\n'));
        if (!run.killAfterText.empty()) seen.append(buf, std::size_t(n));
    }
    if (kill) {
        auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(run.jitterMicros);
        while (std::chrono::steady_clock::now() < until) {
        }
        run.killed = pid > 0 && ::kill(pid, SIGKILL) == 0;
    }
    for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;)
        lines += static_cast<int>(std::count(buf, buf + n, '\n'));
    run.lines = lines;
    ::close(fds[0]);
    ::waitpid(pid, &run.status, 0);
    run.killed = run.killed && WIFSIGNALED(run.status);
}

// Runs each chain's child at the same time, one thread each, and waits for all of them.
template <class Chains> void ExecuteAll(Chains& chains, std::vector<ChildRun>& runs) {
    std::vector<std::thread> threads;
    for (size_t i = 0; i < runs.size(); ++i)
        threads.emplace_back([&, i] { Execute(chains[i], runs[i]); });
    for (auto& t : threads)
        t.join();
}

// Signs up and dismisses the once-only notice, so every later start goes straight to the map.
inline std::string SignUpScript() {
    // The map's interstitial would cover its tour.
    return "ad interstitials off\nwait 4\n" + FirstHomeVisit() +
           "press Jogar\nwait 2\npress Continuar\nwait 3\n" + FirstMapVisit();
}

// Opens the map and wins `count` levels from `from` on.
inline std::string WinScript(int from, int count) {
    // The map's interstitial would cover the win screen's button.
    std::string s = "ad interstitials off\nwait 4\npress Jogar\nwait-for == MapCanvas ==\nwait 3\nplay " +
                    std::to_string(from) + "\n";
    for (int i = 0; i < count; ++i)
        s += "win 3\nwait 1\npress Continuar\nwait 3\n";
    return s;
}

inline std::string WriteScript(const std::string& path, const std::string& text) {
    std::ofstream(path) << text;
    return path;
}

} // namespace mirel::test
