#pragma once
// The day of the module's daily reward series, the plain int preference "LatestDay".
namespace Match3 {

class DailyReward {
public:
    static int LatestDay();
    static void SetLatestDay(int day);
};

} // namespace Match3
