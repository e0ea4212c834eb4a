#include "src/database/PublicAddress.h"

#include "engine/Log.h"
#include "engine/Reset.h"

#include "src/backend/PublicIp.h"

namespace Kovalto::DataBase {

namespace {
std::function<std::string()>& Override() {
    static std::function<std::string()> f;
    return f;
}
} // namespace

void PublicAddress::SetLookup(std::function<std::string()> lookup) {
    static bool hooked = false;
    if (!hooked) {
        hooked = true;
        engine::ResetHooks::Add([] {
            Override() = nullptr;
            hooked = false;
        });
    }
    Override() = std::move(lookup);
}

std::string PublicAddress::Lookup() {
    if (Override()) return Override()();
    return Networking::PublicIp::GetPublicIp();
}

} // namespace Kovalto::DataBase
