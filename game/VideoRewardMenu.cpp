#include "game/VideoRewardMenu.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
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
    show([self = engine::Ref<VideoRewardMenu>(this)](bool rewarded) {
        if (!rewarded || !self) return;
        switch (self->reward) {
        case VideoReward::Gems: Gems::Add(self->amount); break;
        case VideoReward::Lives: Lives::Refill(); break;
        case VideoReward::Continue:
            if (auto* manager = LevelManager::Instance()) manager->ContinueLevel(self->amount > 0 ? self->amount : 5);
            break;
        }
        self->gameObject()->SetActive(false);
    });
    return true;
}

} // namespace Match3
