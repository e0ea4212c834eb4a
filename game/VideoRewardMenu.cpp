/*
 * Grants a menu's reward once its video reports success, and handles booster purchases. WatchVideo
 * only starts the request: the grant and the closing of the menu happen in the callback, which
 * reads the menu's fields at that moment.
 */
#include "game/VideoRewardMenu.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/PlayerPrefs.h"
#include "game/LevelManager.h"
#include "game/Lives.h"
#include "game/ModuleHooks.h"

namespace Match3 {

bool VideoRewardMenu::WatchVideo() {
    auto& show = ModuleHooks::Get().showRewardedVideo;
    if (!show) {
        engine::Log::Warning("No rewarded video for " + menuName);
        return false;
    }
    // The menu may be destroyed before the video ends, so the callback holds a Ref and checks it.
    show([self = engine::Ref<VideoRewardMenu>(this)](bool rewarded) {
        if (!rewarded || !self) return;
        switch (self->reward) {
        case VideoReward::Gems:
            Gems::Add(self->amount);
            break;
        case VideoReward::Lives:
            Lives::Refill();
            break;
        case VideoReward::Booster:
            // A refused purchase leaves the menu open.
            if (!Boosters::Buy(self->boosterName, self->amount)) return;
            break;
        case VideoReward::Continue:
            if (auto* manager = LevelManager::Instance())
                manager->ContinueLevel(self->amount > 0 ? self->amount : 5);
            break;
        }
        self->gameObject()->SetActive(false);
    });
    return true;
}

int Boosters::Count(const std::string& name) {
    return engine::PlayerPrefs::GetInt("Booster_" + name, 0);
}

bool Boosters::Buy(const std::string& name, int gemPrice) {
    // Paying comes first: without enough gems the booster count is untouched.
    if (!Gems::Spend(gemPrice)) return false;
    engine::PlayerPrefs::SetInt("Booster_" + name, Count(name) + 1);
    return true;
}

} // namespace Match3
