/*
 * Converts between stored millisecond timestamps and date values, and tags partner links with the
 * prefix held in GameSettings. The JSON overload of TimestampToDateTime goes through
 * ConvertToDouble, so a value that cannot be read comes out as the epoch itself.
 */
#include "src/core/MirelUtility.h"

#include "engine/Log.h"
#include "engine/text/Text.h"
#include "src/core/GameSettings.h"

namespace Kovalto {

std::string MirelUtility::nameGame() { return GameSettings::Instance().PrefixNameGame; }

double MirelUtility::ConvertToDouble(const nlohmann::json& timestamp) {
    if (timestamp.is_number()) return timestamp.get<double>();
    if (timestamp.is_string()) {
        double out = 0;
        if (engine::TryParseDouble(timestamp.get<std::string>(), engine::Culture::Current(), out)) return out;
    }
    return 0;
}

double MirelUtility::DateTimeToTimestamp(const engine::DateTime& dateTime) {
    // A tick is 100 ns, so 10000 make one millisecond; dividing as double keeps fractions, e.g.
    // 15000 ticks past the epoch give 1.5.
    return static_cast<double>(dateTime.Ticks() - engine::DateTime::UnixEpochTicks) / 10000.0;
}

engine::DateTime MirelUtility::TimestampToDateTime(double unixTimeStamp) {
    return startDate().AddMilliseconds(unixTimeStamp).ToLocalTime();
}

engine::DateTime MirelUtility::TimestampToDateTime(const nlohmann::json& value) {
    return TimestampToDateTime(ConvertToDouble(value));
}

std::string MirelUtility::ModifyRequestUrl(const std::string& url, const std::string& campaingPrefix) {
    // The marker order decides: "s1=" wins even when "aff_sub=" stands earlier, so
    // "?aff_sub=1&s1=2" keeps its aff_sub value.
    for (const char* marker : {"s1=", "aff_sub="}) {
        size_t at = url.find(marker);
        if (at == std::string::npos) continue;
        std::string tagged = url.substr(0, at) + marker + GameSettings::Instance().PrefixNameGame + "-" + campaingPrefix;
        engine::Log::Info("Link de campanha modificado! " + tagged);
        return tagged;
    }
    return url;
}

} // namespace Kovalto
