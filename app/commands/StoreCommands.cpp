// The embedded store (what its update and review services answer) and the device's platform level.
#include "app/Client.h"
#include "engine/Application.h"
#include "platform/EmbeddedServices.h"

#include <optional>

namespace mirel::app {
namespace {

// The device's platform level as a command set it: the device keeps it across app restarts.
std::optional<int> gPlatformLevel;

// Registered below as a start hook. Until android-level has been used there is no stored level,
// and the application's own value is left as it is.
void ApplyPlatformLevel(Client&) {
    if (gPlatformLevel) engine::Application::platformApiLevel = *gPlatformLevel;
}

// Gives one line such as "update: none, review: ok, installs: 0". It reads the store itself, so a
// reply made after a setter shows what the store now holds.
std::string Describe(const platform::EmbeddedStore& store) {
    return std::string("update: ") + platform::EmbeddedStore::ModeName(store.UpdateMode()) +
           ", review: " + (store.ReviewFails() ? "error" : "ok") +
           ", installs: " + std::to_string(store.installs());
}

void AddStoreCommands(Client& client) {
    auto& console = client.console();
    console.Add("store", "store [update none|available|error | review ok|error | cancel-next]",
                "what the store offers: an update (installed at start below platform level 14), "
                "review flows, or a cancel of the next update",
                [&client](const std::vector<std::string>& a, auto&) {
                    if (!client.services() || !client.services()->store())
                        return CommandResult{false, "the embedded services are not running"};
                    auto& store = *client.services()->store();
                    std::string error;
                    if (a.empty()) return CommandResult{true, Describe(store)};
                    if (a.size() == 2 && a[0] == "update") {
                        // Stays empty when the word matches no mode, which gives a message about
                        // the update words instead of the general usage text.
                        std::optional<platform::StoreUpdateMode> mode;
                        if (a[1] == "none") mode = platform::StoreUpdateMode::None;
                        if (a[1] == "available") mode = platform::StoreUpdateMode::Available;
                        if (a[1] == "error") mode = platform::StoreUpdateMode::Error;
                        if (!mode) return CommandResult{false, "store update wants none, available or error"};
                        if (!store.SetUpdateMode(*mode, &error)) return CommandResult{false, error};
                        return CommandResult{true, Describe(store)};
                    }
                    // The setter takes whether reviews fail, so "error" passes true and "ok"
                    // passes false. Another word does not match here and falls through to the
                    // usage text.
                    if (a.size() == 2 && a[0] == "review" && (a[1] == "ok" || a[1] == "error")) {
                        if (!store.SetReviewFails(a[1] == "error", &error))
                            return CommandResult{false, error};
                        return CommandResult{true, Describe(store)};
                    }
                    if (a.size() == 1 && a[0] == "cancel-next") {
                        // Unlike the two setters above, this call gives no error to report, and
                        // the reply does not describe the store.
                        store.CancelNextUpdate();
                        return CommandResult{true, "the next update will be cancelled"};
                    }
                    return CommandResult{
                        false, "usage: store [update none|available|error | review ok|error | cancel-next]"};
                });
    console.Add("android-level", "android-level [N]",
                "the device's platform level (kept across restarts; the update check runs below 14)",
                [](const std::vector<std::string>& a, auto&) {
                    if (a.empty())
                        return CommandResult{true, std::to_string(engine::Application::platformApiLevel)};
                    int level = 0;
                    try {
                        size_t used = 0;
                        // stoi stops at the first character that is not part of the number and
                        // reports how many it read. For "13x" it returns 13 with `used` at 2
                        // against a size of 3, so the word is refused.
                        level = std::stoi(a[0], &used);
                        // Thrown so that trailing characters and levels below 1 share the reply of
                        // the catch below, which also takes what stoi throws for words without a
                        // number and for numbers too large for an int.
                        if (used != a[0].size() || level < 1) throw std::invalid_argument(a[0]);
                    } catch (...) {
                        return CommandResult{false, "android-level wants a level such as 13 or 33"};
                    }
                    // Both are written: the stored level lets the start hook set it again at each
                    // start, and the application's field makes a bare `android-level` show the new
                    // number at once.
                    gPlatformLevel = level;
                    engine::Application::platformApiLevel = level;
                    return CommandResult{true, "platform level " + a[0] + " (from the next start)"};
                });
}

const bool registered = Client::RegisterCommands(AddStoreCommands);
// Without this hook the stored level would not be put back at a start, and only the direct write
// in the command would set it.
const bool hooked = Client::RegisterStartHook(ApplyPlatformLevel);

} // namespace
} // namespace mirel::app
