/*
 * Turns the promotion asset's JSON into game records and hands out one shared, read-only object.
 * Sprites are given nothing but a name, so no picture is loaded here.
 */
#include "src/ads/AdvertisingInternalScriptable.h"

#include "src/core/Singleton.h"

namespace Kovalto::Ads {
namespace {

std::shared_ptr<engine::Sprite> NamedSprite(const nlohmann::json& name) {
    // Null stands for no picture: absent, non-string and empty names all end here.
    if (!name.is_string() || name.get<std::string>().empty()) return nullptr;
    auto sprite = std::make_shared<engine::Sprite>();
    sprite->name = name.get<std::string>();
    return sprite;
}

// Adapts the asset to PathLoadedAsset, so that callers can share ownership of the object inside.
// The default-made asset keeps the pointer non-null when no JSON was read.
struct Shared {
    static constexpr const char* kPath = AdvertisingInternalScriptable::kPath;
    std::shared_ptr<const AdvertisingInternalScriptable> asset =
        std::make_shared<AdvertisingInternalScriptable>();
    static Shared FromJson(const nlohmann::json& asset) {
        Shared s;
        s.asset = std::make_shared<AdvertisingInternalScriptable>(AdvertisingInternalScriptable::FromJson(asset));
        return s;
    }
};

} // namespace

AdvertisingInternalScriptable AdvertisingInternalScriptable::FromJson(const nlohmann::json& asset) {
    AdvertisingInternalScriptable out;
    out.iconNew = NamedSprite(asset.value("iconNew", nlohmann::json()));
    for (auto& g : asset.value("gamesAdvertisings", nlohmann::json::array())) {
        GamesAdvertising game;
        game.nameGame = g.value("nameGame", "");
        game.logo = NamedSprite(g.value("logo", nlohmann::json()));
        // Unnamed prints are dropped, so the list can be shorter than in the JSON: ["a", "", 3]
        // yields one sprite.
        for (auto& print : g.value("prints", nlohmann::json::array()))
            if (auto sprite = NamedSprite(print)) game.prints.push_back(sprite);
        game.packageName = g.value("packageName", "");
        game.message = g.value("message", "");
        game.isNew = g.value("isNew", false);
        out.gamesAdvertisings.push_back(std::move(game));
    }
    return out;
}

std::shared_ptr<const AdvertisingInternalScriptable> AdvertisingInternalScriptable::Shipped() {
    return Singleton::PathLoadedAsset<Shared>::Instance().asset;
}

} // namespace Kovalto::Ads
