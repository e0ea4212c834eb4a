/*
 * Finds the device's public address with the replacement lookup if one is set, otherwise through
 * PublicIp; the replacement is shared by all callers and read anew on each lookup.
 */
#include "src/database/PublicAddress.h"

#include "engine/Log.h"
#include "engine/Reset.h"

#include "src/backend/PublicIp.h"

namespace Kovalto::DataBase {

namespace {
std::function<std::string()>& Override() {
    static engine::ResetStatic<std::function<std::string()>> value;
    return value.Get();
}
} // namespace

void PublicAddress::SetLookup(std::function<std::string()> lookup) {
    Override() = std::move(lookup);
}

std::string PublicAddress::Lookup() {
    if (Override()) return Override()();
    return Networking::PublicIp::GetPublicIp();
}

} // namespace Kovalto::DataBase
