#pragma once
// The device's public IP address for the player record: the public-address service's blocking
// lookup (bounded to a couple of seconds), at the address the network settings hold.
#include <functional>
#include <string>

namespace Kovalto::DataBase {

class PublicAddress {
public:
    // "" when the lookup failed (already logged).
    static std::string Lookup();
    // Replaces the lookup (tests; a device without the service); empty restores the default.
    static void SetLookup(std::function<std::string()> lookup);
};

} // namespace Kovalto::DataBase
