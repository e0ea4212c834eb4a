#pragma once
// A completed offerwall campaign (user_offerwall/{uid}/offerwall_data/{campaign id}): the campaign
// in full, under the stored key "campaing".
#include "platform/clouddb/ICloudDatabase.h"
#include "src/backend/BackendRecords.h"
#include "src/database/RecordJson.h"

#include <map>

namespace Kovalto::DataBase {

class OfferWallData {
public:
    OfferWallData() = default;
    explicit OfferWallData(Networking::Campaign campaing)
        : campaing(std::move(campaing)), updated_at(platform::ICloudDatabase::ServerTimestamp()) {}

    Networking::Campaign campaing;
    nlohmann::json updated_at;
};

// The read side: campaign id -> completed campaign.
class OfferWallUserId {
public:
    std::map<int, OfferWallData> offerwall_data;
};

void to_json(nlohmann::json& j, const OfferWallData& d);
void from_json(const nlohmann::json& j, OfferWallData& d);
void from_json(const nlohmann::json& j, OfferWallUserId& u);

} // namespace Kovalto::DataBase
