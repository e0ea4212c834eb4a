// Commands for the cash-out scenarios: a fast double tap, and the money invariant of the stored
// ledgers.
#include "app/Client.h"
#include "app/Console.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScreenDump.h"
#include "platform/EmbeddedServices.h"
#include "src/database/LedgerAudit.h"

#include <string>

namespace mirel::app {
namespace {

// Adds two console commands for cash-out scripts: `tap` presses one button repeatedly without
// letting the client settle in between, and `expect-ledger` audits the stored ledgers of all
// players. A script would normally tap first and audit afterwards, since the audit reads whatever
// the embedded services hold at that moment and waits for nothing.
void AddCashOutCommands(Client& client) {
    auto& console = client.console();
    console.Add(
        "tap", "tap N TEXT",
        "press the button with that text N times within one frame, as a fast finger does; a tap on a "
        "button that turned non-interactable does nothing",
        [&client](const std::vector<std::string>& a, const std::string& rest) {
            int n = 0;
            try {
                size_t used = 0;
                n = a.empty() ? 0 : std::stoi(a[0], &used);
                // "2x" parses as 2 with one of two characters used; resetting to 0 makes the range
                // check refuse it.
                if (used != a[0].size()) n = 0;
            } catch (...) {
            }
            if (n < 1 || n > 10 || a.size() < 2)
                return CommandResult{false, "tap wants a count from 1 to 10 and a button: tap 2 Enviar"};
            // Cut from the raw line behind the count and one space, so labels of several words
            // stay whole: "2 Enviar agora" gives "Enviar agora".
            std::string label = rest.substr(rest.find(a[0]) + a[0].size() + 1);
            auto buttons = engine::ScreenDump::FindButtons(label);
            // Exactly one match is required; with two equal labels the taps could land on the
            // wrong button.
            if (buttons.size() != 1)
                return CommandResult{false,
                                     std::to_string(buttons.size()) + " buttons '" + label + "' on screen"};
            int taken = 0;
            // Interactability is read again before each press, so if the first press disables the
            // button, 2 taps report "1 of 2". Settling waits until after the loop, which keeps the
            // presses within one frame.
            for (int i = 0; i < n; ++i)
                if (buttons.front()->IsInteractable() && buttons.front()->Press()) ++taken;
            client.Settle();
            return CommandResult{true,
                                 std::to_string(taken) + " of " + std::to_string(n) + " taps pressed it"};
        });
    console.Add(
        "expect-ledger", "expect-ledger",
        "fail unless, for every player on the server, mirel_points is the ledger's sum and every Pix "
        "request for points has exactly one debit of its own",
        [&client](const std::vector<std::string>&, const std::string&) {
            auto* services = client.services();
            if (!services) return CommandResult{false, "the embedded services are not running"};
            std::string problems;
            int players = 0;
            // Held in a named variable because items() only refers to the object it walks, which
            // must outlive the loop.
            const nlohmann::json all = services->ServerGet("players");
            for (auto& [uid, player] : all.items()) {
                ++players;
                // The player's key also forms the paths of the two records checked against it.
                // Problems are gathered across all players, so one run reports them all.
                for (auto& p : Kovalto::DataBase::LedgerAudit::Check(
                         player, services->ServerGet("extract_points/" + uid + "/data_extract"),
                         services->ServerGet("pix_for_trade_points/" + uid)))
                    problems += uid + ": " + p + "\n";
            }
            if (problems.empty())
                return CommandResult{true, std::to_string(players) + " player(s): every ledger holds"};
            CommandResult r{false, problems};
            r.failedExpectation = true;
            return r;
        });
}

const bool registered = Client::RegisterCommands(AddCashOutCommands);

} // namespace
} // namespace mirel::app
