#include "src/backend/NetworkSettings.h"

#include "engine/Log.h"
#include "engine/Reset.h"
#include "engine/Resources.h"

#include <memory>

namespace Kovalto::Networking {

namespace {
std::unique_ptr<NetworkSettings>& Cache() {
    static std::unique_ptr<NetworkSettings> cache;
    static bool registered = false;
    if (!registered) {
        registered = true;
        engine::ResetHooks::Add([] {
            Cache().reset();
            registered = false;
        });
    }
    return cache;
}
} // namespace

const NetworkSettings& NetworkSettings::Instance() {
    auto& cache = Cache();
    if (!cache) {
        NetworkSettings settings;
        try {
            if (auto json = engine::Resources::LoadJson(kPath)) settings = FromJson(*json);
        } catch (const std::exception& e) {
            engine::Log::Error(std::string("NetworkSettings: ") + e.what() + "; using the built-in values");
        }
        cache = std::make_unique<NetworkSettings>(std::move(settings));
    }
    return *cache;
}

void NetworkSettings::SetInstance(NetworkSettings settings) {
    Cache() = std::make_unique<NetworkSettings>(std::move(settings));
}

NetworkSettings NetworkSettings::FromJson(const nlohmann::json& j) {
    NetworkSettings s;
    s.timeServerHost = j.value("timeServerHost", s.timeServerHost);
    s.timeServerPort = j.value("timeServerPort", s.timeServerPort);
    s.timeServerTimeout = j.value("timeServerTimeout", s.timeServerTimeout);
    s.timeServerRetryAfter = j.value("timeServerRetryAfter", s.timeServerRetryAfter);
    s.publicIpUrl = j.value("publicIpUrl", s.publicIpUrl);
    s.publicIpTimeout = j.value("publicIpTimeout", s.publicIpTimeout);
    s.geoIpUrl = j.value("geoIpUrl", s.geoIpUrl);
    s.postalCodeUrl = j.value("postalCodeUrl", s.postalCodeUrl);
    s.connectTimeout = j.value("connectTimeout", s.connectTimeout);
    s.totalTimeout = j.value("totalTimeout", s.totalTimeout);
    return s;
}

} // namespace Kovalto::Networking
