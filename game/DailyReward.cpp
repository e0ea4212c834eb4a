/*
 * Keeps the reward day in one preference, which reads 0 until a day is stored.
 */
#include "game/DailyReward.h"

#include "engine/PlayerPrefs.h"

namespace Match3 {

int DailyReward::LatestDay() {
    return engine::PlayerPrefs::GetInt("LatestDay", 0);
}
void DailyReward::SetLatestDay(int day) {
    engine::PlayerPrefs::SetInt("LatestDay", day);
}

} // namespace Match3
