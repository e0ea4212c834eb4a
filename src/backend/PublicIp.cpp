/*
 * Fetches the public address with a blocking request and accepts the reply only if it parses as an
 * IP address.
 */
#include "src/backend/PublicIp.h"

#include "engine/Log.h"
#include "engine/net/WebRequest.h"
#include "src/backend/NetworkSettings.h"

#include <algorithm>
#include <arpa/inet.h>

namespace Kovalto::Networking {

std::string PublicIp::Normalize(const std::string& raw) {
    auto first = raw.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return "";
    auto last = raw.find_last_not_of(" \t\r\n");
    std::string text = raw.substr(first, last - first + 1);
    char out[INET6_ADDRSTRLEN] = {};
    in_addr v4{};
    // Parsing and printing again gives one spelling per address, such as lower-case IPv6 digits.
    // inet_pton accepts no surrounding blanks, hence the trimming above; the buffer has the IPv6
    // length, which also holds IPv4.
    if (inet_pton(AF_INET, text.c_str(), &v4) == 1 && inet_ntop(AF_INET, &v4, out, sizeof(out))) return out;
    in6_addr v6{};
    if (inet_pton(AF_INET6, text.c_str(), &v6) == 1 && inet_ntop(AF_INET6, &v6, out, sizeof(out))) return out;
    return "";
}

std::string PublicIp::GetPublicIp(const std::string& serviceUrl) {
    // A configured 0 becomes 0.1 seconds and 10 becomes 2, so a setting can't stall the caller for
    // longer.
    double bound = std::clamp(NetworkSettings::Instance().publicIpTimeout, 0.1, 2.0);
    auto reply = engine::WebRequest::GetBlocking(serviceUrl, bound, 1024);
    if (reply.result != engine::WebResult::Success) {
        engine::Log::Error("PublicIp: " + reply.error);
        return "";
    }
    std::string ip = Normalize(reply.body);
    if (ip.empty()) engine::Log::Error("PublicIp: the reply is not an IP address");
    return ip;
}

std::string PublicIp::GetPublicIp() { return GetPublicIp(NetworkSettings::Instance().publicIpUrl); }

} // namespace Kovalto::Networking
