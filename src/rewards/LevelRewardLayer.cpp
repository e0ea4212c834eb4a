/*
 * Connects the match-3 module to the player record. Install registers the star store, the audio
 * and level-start hooks and the layer itself. On a win, LevelWon first moves the player's last
 * level, then asks AwardKey whether the win pays, and finally books one point and starts the
 * count-up on the win menu. LastLevelPressed and AwardKey share the static flag forceGainPoints
 * with NoMoreLevels, which clears it on map entry.
 */
#include "src/rewards/LevelRewardLayer.h"
#include "src/storage/MirelData.h"

#include "engine/Busy.h"
#include "engine/Log.h"
#include "engine/PlayerPrefs.h"
#include "engine/Reset.h"
#include "engine/ui/Text.h"
#include "game/AudioToggle.h"
#include "game/LevelsMap.h"
#include "game/MenuComplete.h"
#include "game/ModuleHooks.h"
#include "src/database/Player.h"
#include "src/rewards/DBProgressLevelStars.h"
#include "src/rewards/NoMoreLevels.h"
#include "src/storage/KeyGenerator.h"
#include "src/storage/MirelSettings.h"

#include <memory>

namespace Kovalto {
namespace {

void SetText(const engine::Ref<engine::Text>& text, const std::string& value) {
    if (text) text->text = value;
}

bool& Installed() {
    static bool installed = false;
    return installed;
}

} // namespace

void LevelRewardLayer::Install() {
    // Both must hold: if the module has lost its layer, the installation runs again even though
    // the flag is set.
    if (Installed() && Match3::RewardLayer::Get()) return;
    Installed() = true;
    // Clears the static state on a reset, so the next Install is not skipped.
    engine::ResetHooks::Add([] {
        Installed() = false;
        NoMoreLevels::forceGainPoints = false;
    });
    Match3::LevelsMap::OverrideProgress(std::make_unique<DBProgressLevelStars>());
    Match3::ModuleHooks::Get().audioSwitched = [](Match3::AudioChannel channel, bool on) {
        if (channel == Match3::AudioChannel::Sound)
            MirelSettings::IsSound(on);
        else
            MirelSettings::IsMusic(on);
    };
    // The support page sends the level being played.
    Match3::ModuleHooks::Get().levelStarted = [](int level) {
        Data::MirelData::CurrentLevel(level);
        engine::PlayerPrefs::Save();
    };
    Match3::RewardLayer::Set(std::make_shared<LevelRewardLayer>());
}

std::string LevelRewardLayer::AwardKey(int openLevel, int lastLevel) {
    // With level 12 open and 12 as the last level, the win pays under that level's key; replaying
    // level 5 returns "" and pays nothing. In wait mode this branch is closed.
    if (openLevel == lastLevel && !NoMoreLevels::forceGainPoints && !NoMoreLevels::waitMode())
        return DataBase::Player::LevelKey(openLevel);
    // Needs both the press and wait mode. The fresh key gives each win its own ledger entry, and
    // the "level_" prefix makes the statement count it as a level win.
    if (NoMoreLevels::forceGainPoints && NoMoreLevels::waitMode())
        return "level_" +
               UniqueKey::KeyGenerator::GetUniqueKey(kUniqueKeySize, UniqueKey::TypeGenerator::AlphaNumeric);
    return "";
}

void LevelRewardLayer::LevelWon(Match3::MenuComplete& winMenu) {
    const int open = engine::PlayerPrefs::GetInt("OpenLevel", 0);
    auto player = DataBase::Player::current;
    if (!player) {
        // Nobody to pay: the win still shows, with nothing won.
        engine::Log::Warning("No player signed in: level " + std::to_string(open) + " pays no point.");
        SetText(winMenu.wonPointsText, "0");
        return;
    }
    auto* map = Match3::LevelsMap::Instance();
    const int reached = map ? map->GetLastestReachedLevel() : 0;
    // Without a map nothing was reached; the stored frontier must not fall to 0.
    if (reached > 0) player->SetLastLevelDB(reached);

    // Read before the point is booked, so the count-up starts from the old total: 41 shows first,
    // then 42.
    const int before = player->mirel_points;
    SetText(winMenu.totalPointsText, std::to_string(before));

    const std::string key = AwardKey(open, player->last_level);
    if (key.empty()) {
        SetText(winMenu.wonPointsText, "0");
        return;
    }
    player->SetPointsDB(1, key, "");
    SetText(winMenu.wonPointsText, "1");
    winMenu.StartRoutine(CountUp(winMenu.totalPointsText, winMenu.wonPointsText, before));
}

engine::Routine LevelRewardLayer::CountUp(engine::Ref<engine::Text> total, engine::Ref<engine::Text> won,
                                          int before) {
    // A local of the coroutine, so the hold lasts through the wait and ends when the routine does.
    engine::Busy::Hold busy; // the screen is about to change
    co_await engine::WaitForSeconds(kCountUpDelay);
    SetText(total, std::to_string(int64_t(before) + 1)); // a total at the top of the range still shows
    SetText(won, "1");
}

void LevelRewardLayer::MapRefreshed(int lastCompleted) {
    if (auto player = DataBase::Player::current) player->SetLastLevelDB(lastCompleted);
}

void LevelRewardLayer::LastLevelPressed() {
    // Set in or out of wait mode; AwardKey pays for it only while wait mode is on.
    NoMoreLevels::forceGainPoints = true;
    if (auto* notice = NoMoreLevels::instance()) notice->ActiveStripe();
}

bool LevelRewardLayer::WaitMode() const {
    return NoMoreLevels::waitMode();
}

} // namespace Kovalto
