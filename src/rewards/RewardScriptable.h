#pragma once
// A reward of the match-3 module as a settings asset: its icon, how many and which booster.
// Nothing in the check-in reads it.
#include <nlohmann/json.hpp>
#include <string>

namespace Kovalto::Rewards {

struct RewardScriptable {
    static constexpr const char* kAssetType = "RewardScriptable";
    std::string icon;      // sprite name
    int count = 0;
    std::string boosterType; // the module's booster name

    static RewardScriptable FromJson(const nlohmann::json& asset) {
        RewardScriptable r;
        r.icon = asset.value("icon", std::string());
        r.count = asset.value("count", 0);
        r.boosterType = asset.value("boosterType", std::string());
        return r;
    }
};

} // namespace Kovalto::Rewards
