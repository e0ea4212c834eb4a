#pragma once
// Settings asset of the reward layer's start-up (found by type). Nothing in the request layer
// reads it; the backend catalogue reads the offerwall's device text; the logo is a sprite resource path and the messages are text references as stored.
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace Kovalto::Networking {

class MirelAPISettings {
public:
    static constexpr const char* kAssetType = "MirelAPISettings";

    bool isScenePreload = false;
    bool isTestDataBase = false;
    std::string gameLogo;
    std::vector<nlohmann::json> preloadMessages;
    // What the offerwall request sends where the other operations send the device id.
    std::string offerWallDeviceText = "mirelofferwall";

    static MirelAPISettings& Instance();
    static MirelAPISettings FromJson(const nlohmann::json& j);
};

} // namespace Kovalto::Networking
