// The remote-configuration service: its values and the way the next fetch fails.
#include "app/Client.h"
#include "platform/EmbeddedServices.h"
#include "platform/Services.h"

#include <nlohmann/json.hpp>

namespace mirel::app {
namespace {

void AddRemoteCommands(Client& client) {
    client.console().Add(
        "remote", "remote get KEY | remote set KEY VALUE | remote fail throttled|error|pending|none",
        "read the value served for KEY and the service's own, set the service's value (read at the next "
        "start's fetch), or make the next fetch fail that way",
        [&client](const std::vector<std::string>& a, const std::string& rest) {
            auto* services = client.services();
            // A null here covers both cases, no embedded services and services without remote
            // configuration, so one check serves all the subcommands.
            auto remote = services ? services->remoteConfig() : nullptr;
            if (!remote) return CommandResult{false, "the embedded services are not running"};
            std::string error;
            if (a.size() == 2 && a[0] == "get") {
                // Two values are read: the one served to the game, and the one the service holds.
                // They can differ after `remote set`, until a fetch brings the new value over.
                // With no served configuration the first is shown as "".
                auto served = platform::Services::RemoteConfig();
                std::string value = served ? served->GetValue(a[1]).StringValue() : "";
                // No result means that the read failed, with the reason in `error`; a result
                // holding JSON null means that the service has no value for the key.
                auto stored = remote->RemoteValue(a[1], &error);
                if (!stored) return CommandResult{false, error};
                return CommandResult{true, a[1] + " = \"" + value + "\" (service: " +
                                               (stored->is_null() ? std::string("no value") : stored->dump()) + ")"};
            }
            if (a.size() >= 3 && a[0] == "set") {
                // The value is the rest of the line: JSON when it reads as JSON, a text otherwise.
                size_t at = rest.find(a[1], rest.find("set") + 3) + a[1].size();
                // With "set k1 5" in `rest`, the search for the key starts at 3, after the command
                // word, and finds k1 at 4. `at` is then 6 and the text starts at 7: "5". Searching
                // past "set" also keeps a key such as "s" from matching inside that word.
                std::string text = Unquote(rest.substr(rest.find_first_not_of(' ', at)));
                // The last argument turns exceptions off, so text that is not JSON comes back as a
                // discarded value.
                auto value = nlohmann::json::parse(text, nullptr, false);
                // Only scalars keep their JSON type: 5 is stored as a number and true as a
                // boolean, while hello and {"a":1} are both stored as strings.
                if (value.is_discarded() || value.is_object() || value.is_array()) value = text;
                if (!remote->SetRemoteValue(a[1], value, &error)) return CommandResult{false, error};
                return CommandResult{true, a[1] + " = " + value.dump() + " on the service"};
            }
            if (a.size() == 2 && a[0] == "fail") {
                // Has no value until a branch below sets it; the last branch returns, so it is
                // never read unset.
                platform::FetchFault fault;
                if (a[1] == "throttled") fault = platform::FetchFault::Throttled;
                else if (a[1] == "error") fault = platform::FetchFault::Error;
                else if (a[1] == "pending") fault = platform::FetchFault::Pending;
                else if (a[1] == "none") fault = platform::FetchFault::None;
                else return CommandResult{false, "remote fail wants throttled, error, pending or none"};
                if (!remote->FailNextFetch(fault, &error)) return CommandResult{false, error};
                return CommandResult{true, fault == platform::FetchFault::None
                                               ? "the next fetch succeeds"
                                               : "the next fetch ends " + a[1]};
            }
            return CommandResult{false,
                                 "usage: remote get KEY | remote set KEY VALUE | remote fail throttled|error|pending"};
        });
}

const bool registered = Client::RegisterCommands(AddRemoteCommands);

} // namespace
} // namespace mirel::app
