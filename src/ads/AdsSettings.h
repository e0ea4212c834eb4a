#pragma once
// The ads settings asset (resources "AdsSettings"): the default interstitial probability and the
// adapters by key, in the asset's order.
#include "src/ads/AdsObject.h"
#include "src/core/Singleton.h"

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Kovalto::Ads {

using AdsProbabilityDictionary = std::map<std::string, float>;
// Kept in the asset's order: the first entry is the default adapter.
using AdsObjectDicionary = std::vector<std::pair<std::string, std::shared_ptr<AdsObject>>>;

class AdsSettings : public Singleton::PathLoadedAsset<AdsSettings> {
public:
    static constexpr const char* kPath = "AdsSettings";

    float defaultInterstitialProbability = 0.5f;
    AdsProbabilityDictionary adsProbabilityDictionary; // read by nothing
    AdsObjectDicionary adsDictionary;

    static AdsSettings FromJson(const nlohmann::json& asset);
    // The first adapter; throws when the asset has none.
    std::shared_ptr<AdsObject> GetAdsObject() const;
    // The adapter under `adsKey`, else the first one.
    std::shared_ptr<AdsObject> GetAdsObject(const std::string& adsKey) const;
};

} // namespace Kovalto::Ads
