// Touches by position, as the window's mouse gives them. Without a window the screen is laid out
// the same way, so a script clicks alike in both hosts.
#include "app/Client.h"
#include "app/WindowHost.h"
#include "render/Frame.h"

#include <cmath>
#include <memory>

namespace mirel::app {
namespace {

void AddWindowCommands(Client& client) {
    client.console().Add(
        "click", "click X Y",
        "touch the screen at X Y (1080x1920, from the top left), as a click in the window does",
        [&client](const std::vector<std::string>& a, auto&) {
            float x = -1, y = -1;
            try {
                if (a.size() == 2) {
                    x = std::stof(a[0]);
                    y = std::stof(a[1]);
                }
            } catch (...) {
            }
            if (!(x >= 0 && x < render::kReferenceWidth && y >= 0 && y < render::kReferenceHeight))
                return CommandResult{false, "click wants a point of the 1080x1920 screen: click 540 960"};
            WindowHost* host = WindowHost::Current();
            std::unique_ptr<WindowHost> headless; // no focus to keep: fields take text from `type`
            if (!host) {
                headless = std::make_unique<WindowHost>(client);
                host = headless.get();
            }
            host->Layout();
            if (!host->WidgetAt({x, y}))
                return CommandResult{false, "nothing a player could touch at " + a[0] + " " + a[1]};
            bool took = host->Click({x, y});
            client.Settle();
            return took ? CommandResult{true, ""}
                        : CommandResult{false, "the touch at " + a[0] + " " + a[1] + " did nothing"};
        });
}

const bool registered = Client::RegisterCommands(AddWindowCommands);

} // namespace
} // namespace mirel::app
