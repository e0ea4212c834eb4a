#pragma once
// Today's local calendar day for the daily report: the network clock, or the phone's clock when
// the time service is unreachable. Tests may fix it.
#include <cstdint>
#include <functional>

namespace Kovalto::DataBase {

class ReportClock {
public:
    // Whole days since 1970-01-01 of the local date.
    static int64_t TodayLocal();
    // Replaces the clock (milliseconds since 1970 UTC); empty restores the default.
    static void SetNowUtc(std::function<int64_t()> nowUtcMilliseconds);
};

} // namespace Kovalto::DataBase
