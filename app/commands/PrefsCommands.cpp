// The device's preference store, read as the game reads it: a tour's done state, a switch.
#include "app/Client.h"
#include "engine/PlayerPrefs.h"

namespace mirel::app {
namespace {

void AddPrefsCommands(Client& client) {
    client.console().Add(
        "expect-pref", "expect-pref KEY TEXT|(none)",
        "fail unless the preference KEY holds TEXT (a number for an int; (none) when absent)",
        [](const std::vector<std::string>& a, auto&) {
            if (a.size() < 2) return CommandResult{false, "expect-pref wants a key and a value"};
            std::string want;
            // The arguments after the key are joined again with one space between them, so
            // `expect-pref K a b` wants "a b".
            for (size_t i = 1; i < a.size(); ++i)
                want += (i > 1 ? " " : "") + a[i];
            const std::string& key = a[0];
            std::string got = "(none)";
            if (engine::PlayerPrefs::HasKey(key)) {
                got = engine::PlayerPrefs::GetString(key, "");
                // An empty text sends the lookup on to GetInt, so an int preference holding 3 is
                // compared as "3".
                if (got.empty()) got = std::to_string(engine::PlayerPrefs::GetInt(key, 0));
            }
            if (got == want) return CommandResult{true, key + " = " + got};
            CommandResult r{false, key + " = " + got + ", not " + want};
            // Sets a failed comparison apart from a misused command: the missing-argument reply
            // above leaves this flag alone.
            r.failedExpectation = true;
            return r;
        });
}

// Initialising this constant is what registers the commands; nothing else in the file calls
// AddPrefsCommands.
const bool registered = Client::RegisterCommands(AddPrefsCommands);

} // namespace
} // namespace mirel::app
