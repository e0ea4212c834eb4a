#pragma once
// Finds out once which country a new device is in (public address, then geo-IP), stores it, and
// reports it to the backend; the preference "NewUserCountryUpdated" ends the lookup for good once
// the backend has accepted it. A failed lookup sends nothing and the next start asks again.
#include "engine/Component.h"
#include "engine/Routine.h"
#include "src/backend/URLId.h"

#include <string>

namespace Kovalto::Accounts {

class PushCountryCode : public engine::ComponentOf<PushCountryCode> {
public:
    static constexpr const char* kCountryUpdated = "NewUserCountryUpdated";

    bool showLogs = false;
    Networking::URLId urlID{"API", "MirelSetCountry"}; // {0} device id, {1} country code
    // Empty: the network settings' public-address and geo-IP services.
    std::string getIpUrl;      // answers the caller's address as plain text
    std::string getCountryUrl; // {0} the address; answers JSON with "country_code"

    void Awake() override;

private:
    engine::Routine PushCountry();
};

} // namespace Kovalto::Accounts
