// mirel: the client. Without --headless it runs in real time until interrupted; with --headless
// --seconds N it runs N seconds of virtual time, prints the log and exits.
#include "app/Client.h"
#include "app/WindowHost.h"
#include "engine/Log.h"

#include <CLI/CLI.hpp>
#include <iostream>

// Parses the options, refuses combinations that cannot work together, then starts one client and
// runs it in one of four ways: window, script, headless or interactive. Exit code 2 stands for a
// refused combination or a failed start; the window and script runs and the interactive one return
// their own code.
int main(int argc, char** argv) {
    CLI::App cli{"mirel - the Mirel client"};
    mirel::app::ClientOptions options;
    std::string now;
    cli.add_option("--data-dir", options.dataDir, "this device's data folder (default ~/.local/share/mirel)");
    cli.add_option("--server-dir", options.serverDir, "the embedded services' folder (default beside the data folder)");
    cli.add_option("--device-id", options.deviceId, "this device's unique identifier");
    cli.add_option("--now", now, "wall clock to start from, ISO 8601 (e.g. 2026-03-01T12:00:00Z); without Z or an offset "
                   "it is local time in --tz");
    cli.add_option("--tz", options.zone, "time zone, IANA name (e.g. America/Sao_Paulo)");
    cli.add_flag("--headless", options.headless, "run in virtual time without a terminal");
    // A CLI11 validator accepts by returning an empty string, and any other string is the message
    // shown. The text is therefore checked by ParseSeconds before it is stored as a number.
    cli.add_option("--seconds", options.seconds, "with --headless: virtual seconds to run (up to a day)")
        ->check(CLI::Validator(
            [](std::string& text) {
                std::string error;
                return mirel::app::ParseSeconds(text, &error) ? std::string() : error;
            },
            "SECONDS"));
    cli.add_option("--script", options.script, "run console commands from FILE in virtual time");
    bool window = false;
    std::string screenshot;
    cli.add_flag("--window", window, "show the screens in a window, with the mouse and keyboard");
    cli.add_option("--screenshot", screenshot, "with --window --script: write the final frame as a PNG file");
    std::string services = "embedded";
    cli.add_option(
           "--services", services,
           "embedded (default): the backend and the time, IP, geo-IP and postal-code services run in this "
           "process on loopback; hosted: the production addresses")
        ->check(CLI::IsMember({"embedded", "hosted"}));
    cli.add_option("--backend-url", options.backendUrl,
                   "use the running mirel-devserver at this address instead of starting the backend here");
    cli.add_option("--time-port", options.timePort, "with --backend-url: the devserver's daytime port");
    cli.add_option("--database", options.databaseUrl,
                   "the cloud database and sign-in of the server at this address (e.g. a mirel-devserver "
                   "--database at http://127.0.0.1:8787) instead of the embedded ones");
    bool devServices = false; // the embedded services were once behind this switch; kept for scripts
    cli.add_flag("--dev-services", devServices)->group("");
    uint32_t seed = 0;
    // The option is kept because the value alone cannot tell `--seed 0` from no seed at all; its
    // count can.
    auto* seedOption =
        cli.add_option("--seed", seed, "seed of the random source (ad draws, promoted game), for exact runs");
    // This macro returns from main on a parse error and after --help, so the code below sees only
    // options that parsed.
    CLI11_PARSE(cli, argc, argv);
    // The picture is of a script's final frame, so both a window and a script are needed. An
    // option left out is an empty string here.
    if (!screenshot.empty() && (!window || options.script.empty())) {
        std::cerr << "mirel: --screenshot goes with --window --script\n";
        return 2;
    }
    if (window && options.headless) {
        std::cerr << "mirel: --window and --headless exclude each other\n";
        return 2;
    }
    // Only "hosted" needs handling: IsMember has already refused other words, and "embedded"
    // leaves the option at its default.
    if (services == "hosted") options.services = mirel::app::ClientOptions::Services::Hosted;
    if (!now.empty()) options.now = now;
    if (seedOption->count() > 0) options.seed = seed;

    // The interactive console prints log lines itself, above its prompt.
    engine::Log::SetConsole(options.headless || !options.script.empty() || window);
    // Built after the log's console setting above, so lines logged while the client is made and
    // started already follow it.
    mirel::app::Client client(options);
    // Once Start has succeeded, each way out below calls Stop before it returns, the failed window
    // opening included. A new run mode must do the same.
    if (!client.Start()) return 2;
    if (window) {
        mirel::app::WindowHost host(client);
        std::string error;
        if (!host.Open(&error)) {
            std::cerr << "mirel: " << error << "\n";
            client.Stop();
            return 2;
        }
        // The window is looked at before the script, so `--window --script F` plays the script in
        // the window. `screenshot` is empty when no picture was asked for.
        int rc = options.script.empty() ? host.RunRealTime() : host.RunScript(options.script, screenshot);
        client.Stop();
        return rc;
    }
    if (!options.script.empty()) {
        int rc = client.RunScript(options.script);
        client.Stop();
        return rc;
    }
    if (options.headless) {
        // A negative value means that --seconds was not given, and the run then lasts 10 virtual
        // seconds. `--seconds 0` is kept as zero.
        client.RunVirtual(options.seconds >= 0 ? options.seconds : 10);
        client.Stop();
        return 0;
    }
    int rc = client.RunRealTime();
    client.Stop();
    return rc;
}
