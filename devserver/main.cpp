// mirel-devserver: the loopback stand-ins, for running the client against during development.
#include "devserver/DevServer.h"

#include <CLI/CLI.hpp>
#include <csignal>
#include <cstdio>
#include <iostream>

int main(int argc, char** argv) {
    CLI::App app{"Loopback development server for the Mirel client"};
    mirel::devserver::DevServerOptions options;
    options.httpPort = 8787;
    options.daytimePort = 8013;
    app.add_option("--host", options.host, "loopback address to bind (127.0.0.1, ::1 or localhost)");
    app.add_option("--http-port", options.httpPort, "HTTP port (backend, public IP, geo-IP, postal codes)");
    app.add_option("--daytime-port", options.daytimePort, "daytime (RFC 867) TCP port");
    app.add_option("--country", options.countryCode, "country code answered by the geo-IP service");
    CLI11_PARSE(app, argc, argv);

    options.log = [](const std::string& line) {
        std::fprintf(stdout, "%s\n", line.c_str());
        std::fflush(stdout);
    };

    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr); // the server threads inherit the mask

    mirel::devserver::DevServer server(options);
    try {
        server.Start();
    } catch (const std::exception& e) {
        std::cerr << e.what() << "\n";
        return 1;
    }
    std::cout << "devserver on " << server.BaseUrl() << ", daytime on port " << server.daytimePort() << std::endl;
    int received = 0;
    sigwait(&signals, &received);
    server.Stop();
    return 0;
}
