#pragma once
// The maker's other games that the home screen promotes (resources
// "Advertising/AdvertisingInternal"). Pictures are named sprites of the resource store.
#include "engine/ui/Sprite.h"

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace Kovalto::Ads {

struct GamesAdvertising {
    std::string nameGame;
    std::shared_ptr<engine::Sprite> logo;
    std::vector<std::shared_ptr<engine::Sprite>> prints; // screenshots
    std::string packageName;                             // the game's store package identifier
    std::string message;
    bool isNew = false;
};

class AdvertisingInternalScriptable {
public:
    static constexpr const char* kPath = "Advertising/AdvertisingInternal";

    std::shared_ptr<engine::Sprite> iconNew;
    std::vector<GamesAdvertising> gamesAdvertisings;

    static AdvertisingInternalScriptable FromJson(const nlohmann::json& asset);
    // The shipped asset (read once; a missing or broken one is logged and lists no game).
    static std::shared_ptr<const AdvertisingInternalScriptable> Shipped();
};

} // namespace Kovalto::Ads
