// Ads: ending the ad on screen, the ad network's fill, failed displays and the next interstitial
// draws.
#include "app/Client.h"
#include "engine/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "platform/Services.h"
#include "platform/ads/EmbeddedAdMediation.h"
#include "src/ads/AdsAPI.h"
#include "src/ads/AdsProbability.h"
#include "src/ads/BannerBlockClick.h"

#include <cmath>
#include <sstream>

namespace mirel::app {
namespace {

// Registers the console's `ad` command, which lets a script stage and inspect ad outcomes. Static
// initialization hands AddAdsCommands to Client, and the handler then works on two levels: the
// client's ad inventory settings, and the embedded ad SDK, looked up afresh on each call. Status,
// draw, fill, interstitials and log are handled before the check for a running SDK, so they work
// without one. What follows that check acts on the SDK itself and may dereference it freely.
const char* kUsage =
    "ad finish | close | reward | fail-display | fill on|off | interstitials on|off | draw X | log on|off | status";

// `sdk` may be null: the inventory settings are still printed, followed by a line saying that no
// SDK runs.
std::string Status(Client& client, platform::EmbeddedAdMediation* sdk) {
    std::ostringstream out;
    auto& inventory = client.adInventory();
    out << "fill " << (inventory.fill ? "on" : "off") << ", interstitials "
        << (inventory.interstitials ? "on" : "off") << "\n";
    if (!sdk) return out.str() + "no embedded ad SDK is running\n";
    out << "on screen: "
        << (!sdk->IsShowing() ? "no ad"
                              : sdk->showingFormat() == platform::AdFormat::Rewarded ? "a rewarded video"
                                                                                     : "an interstitial")
        << "\n";
    // The height is asked of the SDK with the same argument for each banner; it is not part of the
    // banner's own entry.
    for (auto& [unit, banner] : sdk->banners())
        out << "banner " << unit << ": " << (banner.loaded ? "loaded" : "not loaded") << ", "
            << (banner.shown ? "shown" : "hidden") << ", height " << sdk->GetAdaptiveBannerHeight(-1) << "\n";
    // The strip is dereferenced as soon as it is fetched, so it is asked for only once AdsAPI
    // reports that it is initialized.
    if (Kovalto::Ads::AdsAPI::IsInitialized()) {
        auto* strip = Kovalto::Ads::BannerBlockClick::bannerBlockImage();
        out << "blocking strip: " << (strip->activeSelf() ? "shown" : "hidden") << ", height "
            << strip->GetComponent<engine::RectTransform>()->sizeDelta.y << "\n";
    }
    return out.str();
}

// `setting` refers straight into the client's inventory and is written only after the word has
// been checked, so a mistyped command leaves it as it was. `a` still holds the subcommand, hence
// two words: `ad log on` arrives as "log", "on".
CommandResult Switch(const std::vector<std::string>& a, bool& setting, const char* what) {
    if (a.size() != 2 || (a[1] != "on" && a[1] != "off")) return CommandResult{false, std::string("usage: ad ") + what + " on|off"};
    setting = a[1] == "on";
    return CommandResult{true, std::string(what) + " " + a[1]};
}

void AddAdsCommands(Client& client) {
    client.console().Add(
        "ad", kUsage,
        "end the ad on screen (finish: watched, close: early), repeat the last reward, fail the next "
        "display, switch the ad network's fill or its interstitials, fix the next interstitial draw, log "
        "interstitial loads",
        [&client](const std::vector<std::string>& a, const std::string&) {
            if (a.empty()) return CommandResult{false, std::string("usage: ") + kUsage};
            // Null when there is no ad service or it is another implementation. The shared pointer
            // keeps the SDK alive until the command returns.
            auto sdk = std::dynamic_pointer_cast<platform::EmbeddedAdMediation>(platform::Services::Ads());
            const std::string& what = a[0];
            if (what == "status") return CommandResult{true, Status(client, sdk.get())};
            if (what == "draw") {
                // -1 stands for a missing or unreadable number, so every bad input ends in the one
                // range check below.
                float draw = -1;
                try {
                    size_t used = 0;
                    if (a.size() == 2) draw = std::stof(a[1], &used);
                    // stof stops at the first character it cannot use: "0.6x" reads 0.6 with 3 of
                    // 4 characters used, and is refused here.
                    if (a.size() == 2 && used != a[1].size()) draw = -1;
                } catch (...) {
                    draw = -1;
                }
                // Written as a negated range because stof also accepts "nan", which fails both
                // comparisons and so is refused too.
                if (!(draw >= 0 && draw <= 1))
                    return CommandResult{false, "ad draw wants a number from 0 to 1, e.g. ad draw 0.6"};
                Kovalto::Ads::AdsProbability::QueueDraw(draw);
                return CommandResult{true, "the next draw is " + a[1]};
            }
            if (what == "fill") {
                auto result = Switch(a, client.adInventory().fill, "fill");
                // The inventory has already changed by now; a running SDK has to be told
                // separately, and only when the switch was valid.
                if (result.ok && sdk) sdk->SetFill(client.adInventory().fill);
                return result;
            }
            if (what == "interstitials") return Switch(a, client.adInventory().interstitials, "interstitials");
            if (what == "log") return Switch(a, client.adInventory().logLoads, "log");
            if (!sdk) return CommandResult{false, "no embedded ad SDK is running"};
            if (what == "finish" || what == "close") {
                bool ended = what == "finish" ? sdk->Finish() : sdk->Close();
                if (!ended) return CommandResult{false, "no ad is on screen"};
                client.Settle();
                return CommandResult{true, what == "finish" ? "ad watched to the end" : "ad closed early"};
            }
            if (what == "reward") {
                if (!sdk->RepeatReward()) return CommandResult{false, "no rewarded video has been shown"};
                client.Settle();
                return CommandResult{true, "reward notice sent again"};
            }
            if (what == "fail-display") {
                sdk->FailNextDisplay();
                return CommandResult{true, "the next ad fails to display"};
            }
            return CommandResult{false, std::string("usage: ") + kUsage};
        });
}

const bool registered = Client::RegisterCommands(AddAdsCommands);

} // namespace
} // namespace mirel::app
