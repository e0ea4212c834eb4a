// The embedded push service (a data message sent to this device) and the device's permission prompt.
#include "app/Client.h"
#include "platform/EmbeddedServices.h"

namespace mirel::app {
namespace {

void AddPushCommands(Client& client) {
    auto& console = client.console();
    console.Add("push", "push KEY=VALUE ...",
                "the push service delivers a data message with these string values to this device "
                "(quote a value with spaces: header=\"TRIPLO de pontos!\")",
                [&client](const std::vector<std::string>& a, auto&) {
                    // Asked at each run and not when the command is added, because the handler
                    // holds the client by reference and either the services or their push part can
                    // be null.
                    if (!client.services() || !client.services()->push())
                        return CommandResult{false, "the embedded services are not running"};
                    if (a.empty()) return CommandResult{false, "push wants KEY=VALUE pairs: push mult_points=3"};
                    platform::PushData data;
                    for (auto& pair : a) {
                        // The split is at the first '=', so `a=b=c` gives key a with value "b=c"
                        // and `a=` gives an empty value. A pair with no '=' or with nothing before
                        // it is refused.
                        auto eq = pair.find('=');
                        if (eq == std::string::npos || eq == 0)
                            return CommandResult{false, "push wants KEY=VALUE, not '" + pair + "'"};
                        data[pair.substr(0, eq)] = pair.substr(eq + 1);
                    }
                    // Reached only when every pair has parsed: one bad pair returns above, so a
                    // message is never delivered in part.
                    client.services()->push()->Deliver(std::move(data));
                    client.Settle();
                    return CommandResult{true, "delivered"};
                });
    console.Add("permission", "permission [allow|deny|never]",
                "answers the permission prompt on screen (never: denied, don't ask again); "
                "without an answer, what the prompt asks and the notification permission's state",
                [&client](const std::vector<std::string>& a, auto&) {
                    if (!client.services() || !client.services()->permissions())
                        return CommandResult{false, "the embedded services are not running"};
                    auto& permissions = *client.services()->permissions();
                    const std::string name = platform::IPermissions::kPostNotifications;
                    // Without an answer the command only reads: it changes nothing and does not
                    // settle the client. The reply opens with the pending prompt or "no prompt",
                    // then gives the notification permission's state.
                    if (a.empty()) {
                        auto pending = permissions.Pending();
                        return CommandResult{true, (pending ? "prompt: " + *pending + "; " : std::string("no prompt; ")) +
                                                       name + ": " + permissions.State(name)};
                    }
                    // Stays empty for an unknown word. The check below also refuses extra words,
                    // so `permission allow now` gets the usage text and answers nothing.
                    std::optional<platform::PermissionAnswer> answer;
                    if (a[0] == "allow") answer = platform::PermissionAnswer::Allow;
                    if (a[0] == "deny") answer = platform::PermissionAnswer::Deny;
                    if (a[0] == "never") answer = platform::PermissionAnswer::Never;
                    if (!answer || a.size() != 1) return CommandResult{false, "usage: permission [allow|deny|never]"};
                    std::string error;
                    // Answer can refuse; its error text then becomes the reply and the client is
                    // not settled.
                    if (!permissions.Answer(*answer, &error)) return CommandResult{false, error};
                    client.Settle();
                    return CommandResult{true, ""};
                });
}

const bool registered = Client::RegisterCommands(AddPushCommands);

} // namespace
} // namespace mirel::app
