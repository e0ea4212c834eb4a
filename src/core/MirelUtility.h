#pragma once
// Timestamp helpers for database values (milliseconds since 1970-01-01 UTC).
#include "engine/text/DateTime.h"

#include <nlohmann/json.hpp>
#include <string>

namespace Kovalto {

class MirelUtility {
public:
    static engine::DateTime startDate() { return engine::DateTime::UnixEpoch(); }
    static std::string nameGame();

    // A stored value (number, or its text in the current culture) as a number; 0 when it is neither.
    static double ConvertToDouble(const nlohmann::json& timestamp);
    // Milliseconds from 1970-01-01 to the value's clock reading, as it stands (a local time is not
    // converted to UTC first).
    static double DateTimeToTimestamp(const engine::DateTime& dateTime);
    // 1970-01-01 UTC plus that many milliseconds, in the device's zone.
    static engine::DateTime TimestampToDateTime(double unixTimeStamp);
    static engine::DateTime TimestampToDateTime(const nlohmann::json& value);

    // Tags an outgoing partner link with the game's name: the first "s1=" (else "aff_sub=") and
    // everything after it become "s1=<game prefix>-<campaingPrefix>"; a link with neither is unchanged.
    static std::string ModifyRequestUrl(const std::string& url, const std::string& campaingPrefix);
};

} // namespace Kovalto
