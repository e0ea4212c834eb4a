// mirel-devserver: the embedded backend and the public-service stand-ins run on their own, so two
// clients can share one backend. Prints the addresses it got on its first line; a port that cannot
// be bound ends it at once with a message and exit status 1.
#include "devserver/DevServer.h"
#include "engine/WallClock.h"

#include <CLI/CLI.hpp>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <sys/stat.h>

namespace {

// A set but empty XDG_DATA_HOME counts as unset. With neither variable set, the state goes under
// the working directory: ./.local/share/mirel-server.
std::string DefaultServerDir() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    std::string base = xdg && *xdg ? xdg : std::string(home ? home : ".") + "/.local/share";
    return base + "/mirel-server";
}

} // namespace

int main(int argc, char** argv) {
    CLI::App app{"Loopback stand-ins for the Mirel backend and public services"};
    mirel::devserver::DevServerOptions options;
    options.httpPort = 8787;
    options.serverDir = DefaultServerDir();
    // -2 marks the option as not given, which keeps an explicit 0 (any free port) apart from the
    // default chosen after parsing.
    int daytimePort = -2;
    std::string now;
    app.add_option("--server-dir", options.serverDir,
                   "folder of the backend's state (backend/) and mails (outbox/)");
    app.add_option("--port,--http-port", options.httpPort,
                   "HTTP port (backend, public IP, geo-IP, postal codes); 0: any free port");
    app.add_option("--daytime-port", daytimePort,
                   "daytime (RFC 867) TCP port; default 8013, or a free one with --port 0");
    app.add_option("--host", options.host, "loopback address to bind (127.0.0.1, ::1 or localhost)");
    app.add_option("--country", options.countryCode, "country code answered by the geo-IP service");
    app.add_flag("--database", options.database,
                 "also serve the cloud database and sign-in (state in --server-dir), for clients started "
                 "with --database URL; the folder must not be a running client's own");
    app.add_option("--now", now, "start the clock at this ISO 8601 time (it then runs in real time)");
    CLI11_PARSE(app, argc, argv);
    ::umask(077); // the backend's state holds players' personal data: this user's only
    // An explicit value wins. Otherwise --port 0 gives 0, so that both ports are free ones, and
    // any other HTTP port, such as 9000, gives 8013.
    options.daytimePort = daytimePort != -2 ? daytimePort : options.httpPort == 0 ? 0 : 8013;
    if (!now.empty()) {
        auto parsed = engine::WallClock::ParseInstant(now);
        if (!parsed) {
            std::cerr << "mirel-devserver: --now wants an ISO 8601 time such as 2026-03-01T12:00:00Z\n";
            return 2;
        }
        // The start is a wall-clock instant, but the time elapsed since then is read from the
        // steady clock, so changes to the system clock while the server runs cannot move the
        // simulated time. Both values are captured by copy and outlive this block.
        auto start = std::chrono::system_clock::time_point(*parsed);
        auto began = std::chrono::steady_clock::now();
        options.clock = [start, began] {
            return start + std::chrono::duration_cast<std::chrono::system_clock::duration>(
                               std::chrono::steady_clock::now() - began);
        };
    }
    options.log = [](const std::string& line) {
        std::fprintf(stdout, "%s\n", line.c_str());
        // Flushed line by line, since stdout into a pipe or file is otherwise buffered and a
        // reader would get the lines late.
        std::fflush(stdout);
    };

    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    // Must stay ahead of the server's start: a thread created earlier would leave these signals
    // unblocked, and one could then end the process instead of reaching sigwait.
    pthread_sigmask(SIG_BLOCK, &signals, nullptr); // the server threads inherit the mask

    try {
        mirel::devserver::DevServer server(options);
        server.Start();
        std::cout << "devserver on " << server.BaseUrl() << ", daytime on port " << server.daytimePort()
                  << ", state in " << options.serverDir << "/backend" << std::endl;
        if (options.database)
            std::cout << "database on " << server.BaseUrl() << "/db, sign-in on " << server.BaseUrl()
                      << "/auth/v1" << std::endl;
        int received = 0;
        // The main thread sleeps here until SIGINT or SIGTERM arrives; either one leads to an
        // orderly Stop and exit status 0.
        sigwait(&signals, &received);
        server.Stop();
    } catch (const std::exception& e) {
        // Reached when constructing or starting the server throws. Status 1 differs from the 2
        // used for a bad --now.
        std::cerr << "mirel-devserver: " << e.what() << std::endl;
        return 1;
    }
    return 0;
}
