#pragma once
// One entry of the points ledger. Its date is the server's clock: the placeholder until the
// database stamps it, then milliseconds since 1970 UTC.
#include "platform/clouddb/ICloudDatabase.h"
#include "src/database/RecordJson.h"

#include <cstdint>
#include <string>

namespace Kovalto::DataBase {

class ExtractData {
public:
    ExtractData() : ExtractData(0, "") {}
    explicit ExtractData(int points) : ExtractData(points, "") {}
    ExtractData(int points, std::string desc)
        : point_received(points), date(platform::ICloudDatabase::ServerTimestamp()), desc(std::move(desc)) {}
    // An entry as read back, with the date it holds.
    ExtractData(int points, std::string desc, nlohmann::json date)
        : point_received(points), date(std::move(date)), desc(std::move(desc)) {}

    int point_received = 0;
    nlohmann::json date;
    std::string desc;

    // Dates a ledger holds: the calendar's years 1 to 9999, a day in from each end so that the
    // local time of every zone stays inside (milliseconds since 1970 UTC).
    static constexpr int64_t kEarliestDate = -62135596800000 + 86400000;
    static constexpr int64_t kLatestDate = 253402300799999 - 86400000;
};

void to_json(nlohmann::json& j, const ExtractData& e);
void from_json(const nlohmann::json& j, ExtractData& e);

} // namespace Kovalto::DataBase
