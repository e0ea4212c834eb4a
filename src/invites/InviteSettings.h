#pragma once
// Where invitations point: the app's product name in the share text, the store's app-details page,
// the messenger's share address and the maker's site that invite links lead to.
#include "src/core/Singleton.h"

#include <nlohmann/json.hpp>
#include <string>

namespace Kovalto::Invites {

class InviteSettings : public Singleton::SingletonScriptableObject<InviteSettings> {
public:
    static constexpr const char* kAssetType = "InviteSettings";

    std::string productName = "Mirel";
    std::string storeDetailsUrl = "https://play.google.com/store/apps/details";
    std::string messengerUrl = "https://api.whatsapp.com";
    std::string siteUrl = "https://mirel.kovalto.com";

    static InviteSettings FromJson(const nlohmann::json& j);
};

} // namespace Kovalto::Invites
