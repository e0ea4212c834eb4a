/*
 * Holds one invited user's record and declares its JSON conversions.
 */
#pragma once
// An invited user under the inviter's code (user_invited_by_code/{code}/users_invited/{uid}).
#include "platform/clouddb/ICloudDatabase.h"
#include "src/database/RecordJson.h"

#include <memory>
#include <string>

namespace Kovalto::DataBase {

class InviteCode {
public:
    // Leaves created_at null; only the constructor below defaults it to the server timestamp
    // placeholder.
    InviteCode() = default;
    InviteCode(std::string id, nlohmann::json created_at = platform::ICloudDatabase::ServerTimestamp())
        : id(std::move(id)), created_at(std::move(created_at)) {}

    std::string id;
    bool is_invited = true;
    // Kept as JSON so that it can carry the placeholder as well as a plain value.
    nlohmann::json created_at;
    static std::shared_ptr<InviteCode> current; // not stored
};

void to_json(nlohmann::json& j, const InviteCode& c);
void from_json(const nlohmann::json& j, InviteCode& c);

} // namespace Kovalto::DataBase
