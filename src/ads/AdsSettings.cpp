/*
 * Reads the ads settings from JSON and picks an adapter by key, falling back to the first entry.
 */
#include "src/ads/AdsSettings.h"

#include <stdexcept>

namespace Kovalto::Ads {

AdsSettings AdsSettings::FromJson(const nlohmann::json& asset) {
    AdsSettings settings;
    settings.defaultInterstitialProbability = asset.value("defaultInterstitialProbability", 0.5f);
    // A missing or wrongly typed dictionary leaves the map empty, and entries that are not numbers
    // are skipped.
    if (auto d = asset.find("adsProbabilityDictionary"); d != asset.end() && d->is_object())
        for (auto& [key, value] : d->items())
            if (value.is_number()) settings.adsProbabilityDictionary[key] = value.get<float>();
    // Stricter than above: an entry without key or value, or of an unknown kind, throws and ends
    // the reading.
    if (auto d = asset.find("adsDictionary"); d != asset.end() && d->is_array())
        for (auto& entry : *d)
            settings.adsDictionary.emplace_back(entry.at("key").get<std::string>(),
                                                AdsObject::FromJson(entry.at("value")));
    return settings;
}

std::shared_ptr<AdsObject> AdsSettings::GetAdsObject() const {
    if (adsDictionary.empty()) throw std::runtime_error("The ads settings asset lists no ads adapter");
    return adsDictionary.front().second;
}

std::shared_ptr<AdsObject> AdsSettings::GetAdsObject(const std::string& adsKey) const {
    // The first of two entries with the same key wins.
    for (auto& [key, adapter] : adsDictionary)
        if (key == adsKey) return adapter;
    return GetAdsObject();
}

} // namespace Kovalto::Ads
