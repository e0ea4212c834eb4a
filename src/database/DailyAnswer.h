#pragma once
// A user's answer to a daily challenge (user_daily_challenge/{uid}/{challenge id}).
#include "platform/clouddb/ICloudDatabase.h"
#include "src/database/RecordJson.h"

namespace Kovalto::DataBase {

class DailyAnswer {
public:
    DailyAnswer() = default;
    DailyAnswer(int id, bool user_answer,
                nlohmann::json created_at = platform::ICloudDatabase::ServerTimestamp())
        : id(id), user_answer(user_answer), created_at(std::move(created_at)) {}

    int id = 0;
    bool user_answer = false; // whether the user took the challenge
    nlohmann::json created_at;
};

void to_json(nlohmann::json& j, const DailyAnswer& a);
void from_json(const nlohmann::json& j, DailyAnswer& a);

} // namespace Kovalto::DataBase
