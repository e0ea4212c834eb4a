/*
 * Keeps one settings object for the process, filled from the asset on first use or put in place by
 * SetInstance. URL reads the variant flag and the substitutions from it on each call, so a change
 * made through Instance() shows in the next URL built.
 */
#include "src/backend/URLSettings.h"

#include "engine/Reset.h"
#include "engine/Resources.h"

#include <memory>
#include <stdexcept>

namespace Kovalto::Networking {

namespace {
std::unique_ptr<URLSettings>& Cache() {
    static engine::ResetStatic<std::unique_ptr<URLSettings>> cache;
    return cache.Get();
}
} // namespace

URLSettings& URLSettings::Instance() {
    auto& cache = Cache();
    if (!cache) {
        auto json = engine::Resources::LoadJson(kPath);
        if (!json) throw std::runtime_error(std::string("Missing resource asset '") + kPath + "'");
        // Reached only after a successful load; a missing asset leaves the cache empty and the
        // next call tries again.
        cache = std::make_unique<URLSettings>(FromJson(*json));
    }
    return *cache;
}

// Destroys the previous object, so a reference obtained from Instance() earlier must not be used
// after this.
void URLSettings::SetInstance(URLSettings settings) { Cache() = std::make_unique<URLSettings>(std::move(settings)); }

URLSettings URLSettings::FromJson(const nlohmann::json& j) {
    URLSettings s;
    s.testMode = j.value("testMode", false);
    s.isLog = j.value("isLog", false);
    if (auto it = j.find("prefixes"); it != j.end() && it->is_array())
        for (auto& p : *it) s.prefixes.push_back({p.value("value", ""), p.value("replaceValue", "")});
    return s;
}

void URLSettings::UseStandIn(const std::string& baseUrl) {
    testMode = true;
    auto point = [this](const std::string& replaceValue, const std::string& value) {
        // Updating the first match is enough in a list applied in order, and it keeps repeated
        // calls from adding entries.
        for (auto& prefix : prefixes)
            if (prefix.replaceValue == replaceValue) {
                prefix.value = value;
                return;
            }
        prefixes.push_back({value, replaceValue});
    };
    point("$DEV$", baseUrl);
    point("$API$", baseUrl + "/api");
    point("$WEB$", baseUrl);
}

} // namespace Kovalto::Networking
