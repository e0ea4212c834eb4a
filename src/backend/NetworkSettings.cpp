/*
 * Provides the process-wide network settings, loaded by path or replaced through SetInstance, and
 * builds them from JSON.
 */
#include "src/backend/NetworkSettings.h"

#include "src/core/Singleton.h"

namespace Kovalto::Networking {

// A missing or unreadable asset leaves the built-in values (logged).
const NetworkSettings& NetworkSettings::Instance() { return Singleton::PathLoadedAsset<NetworkSettings>::Instance(); }

void NetworkSettings::SetInstance(NetworkSettings settings) {
    Singleton::PathLoadedAsset<NetworkSettings>::SetInstance(std::move(settings));
}

// Each fallback is the field's own initial value, so the defaults live only in the header and an
// asset may list just the keys it changes. A key that is present with an unconvertible type makes
// value() throw instead of falling back. Ranges aren't checked here; readers clamp where they need
// to.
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
