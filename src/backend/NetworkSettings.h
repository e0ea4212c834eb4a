#pragma once
// Addresses of the outside services and the transfer time-outs. Read from the "NetworkSettings"
// asset when there is one; every field has a built-in default. The app and tests point them at the
// development server's loopback ports.
#include "engine/net/WebRequest.h"

#include <nlohmann/json.hpp>
#include <string>

namespace Kovalto::Networking {

class NetworkSettings {
public:
    static constexpr const char* kAssetType = "NetworkSettings";
    static constexpr const char* kPath = "NetworkSettings";

    std::string timeServerHost = "time.nist.gov";
    int timeServerPort = 13;
    double timeServerTimeout = 3.0;     // seconds for connecting and reading together
    double timeServerRetryAfter = 30.0; // unscaled seconds before a failed clock sync is tried again
    std::string publicIpUrl = "https://api.ipify.org";
    double publicIpTimeout = 2.0; // capped at 2 seconds: the lookup blocks the frame loop
    std::string geoIpUrl = "https://ipapi.co/{0}/json/";
    std::string postalCodeUrl = "https://viacep.com.br";
    double connectTimeout = 10.0;
    double totalTimeout = 30.0;

    static const NetworkSettings& Instance();
    static void SetInstance(NetworkSettings settings);
    static NetworkSettings FromJson(const nlohmann::json& j);

    engine::WebTimeouts Timeouts() const { return {connectTimeout, totalTimeout}; }
};

} // namespace Kovalto::Networking
