#pragma once
// The device's public address, from a service that answers it as plain text. A blocking lookup
// (bounded to 2 seconds); failures are logged and give "".
#include <string>

namespace Kovalto::Networking {

class PublicIp {
public:
    static std::string GetPublicIp(const std::string& serviceUrl);
    // The configured service (NetworkSettings::publicIpUrl).
    static std::string GetPublicIp();
    // The normal text form of an IPv4 or IPv6 address, or "" when `text` is not one.
    static std::string Normalize(const std::string& text);
};

} // namespace Kovalto::Networking
