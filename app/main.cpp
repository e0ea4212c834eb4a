// mirel: the client. Without --headless it runs in real time until interrupted; with --headless
// --seconds N it runs N seconds of virtual time, prints the log and exits.
#include "app/Client.h"
#include "engine/Log.h"

#include <CLI/CLI.hpp>
#include <iostream>

int main(int argc, char** argv) {
    CLI::App cli{"mirel - the Mirel client"};
    mirel::app::ClientOptions options;
    std::string now;
    cli.add_option("--data-dir", options.dataDir, "this device's data folder (default ~/.local/share/mirel)");
    cli.add_option("--server-dir", options.serverDir, "the embedded services' folder (default beside the data folder)");
    cli.add_option("--device-id", options.deviceId, "this device's unique identifier");
    cli.add_option("--now", now, "wall clock to start from, ISO 8601 (e.g. 2026-03-01T12:00:00Z)");
    cli.add_option("--tz", options.zone, "time zone, IANA name (e.g. America/Sao_Paulo)");
    cli.add_flag("--headless", options.headless, "run in virtual time without a terminal");
    cli.add_option("--seconds", options.seconds, "with --headless: virtual seconds to run");
    cli.add_option("--script", options.script, "run console commands from FILE in virtual time");
    cli.add_flag("--dev-services", options.devServices,
                 "use the loopback development server (time, public IP, geo-IP, postal codes, test URLs)");
    CLI11_PARSE(cli, argc, argv);
    if (!now.empty()) options.now = now;

    engine::Log::SetConsole(true);
    mirel::app::Client client(options);
    if (!client.Start()) return 2;
    if (!options.script.empty()) {
        int rc = client.RunScript(options.script);
        client.Stop();
        return rc;
    }
    if (options.headless) {
        client.RunVirtual(options.seconds >= 0 ? options.seconds : 10);
        client.Stop();
        return 0;
    }
    int rc = client.RunRealTime();
    client.Stop();
    return rc;
}
