#pragma once
// An adapter asset over one ad mediation SDK. Assets name their kind in "$type"; FromJson builds
// the matching adapter ("MaxAds", the only kind).
#include "src/ads/IAds.h"

#include <memory>
#include <nlohmann/json.hpp>

namespace Kovalto::Ads {

class AdsObject : public IAds, public std::enable_shared_from_this<AdsObject> {
public:
    // Throws for an unknown kind (a broken settings asset).
    static std::shared_ptr<AdsObject> FromJson(const nlohmann::json& asset);
};

} // namespace Kovalto::Ads
