#include "src/rewards/PutLevelGame.h"

#include "engine/Log.h"
#include "src/database/Player.h"
#include "src/database/User.h"
#include "src/events/KovaltoEvents.h"

#include <utility>
#include <vector>

namespace Kovalto {

using DataBase::Player;
using DataBase::User;

void PutLevelGame::Start() {
    // The subscription ends with the component: a sign-in after the map is gone has nothing to fill.
    _loginListener = KovaltoEvents::OnLoginEvent.Subscribe([self = engine::Ref<PutLevelGame>(this)](auto&) {
        if (self && User::isLogin()) self->SetLastLevelPlayer(Player::current);
    });
    if (User::isLogin()) SetLastLevelPlayer(Player::current);
}

void PutLevelGame::OnDestroy() {
    if (_loginListener) KovaltoEvents::OnLoginEvent.Unsubscribe(_loginListener);
}

void PutLevelGame::SetLastLevelPlayer(const std::shared_ptr<Player>& player) {
    if (!player) return;
    auto* map = lm ? lm.get() : Match3::LevelsMap::Instance();
    if (!map) {
        engine::Log::Warning("PutLevelGame: no level map to fill.");
        return;
    }
    // One refresh for the lot: a refresh per level would cost a frame on a long map.
    std::vector<std::pair<int, int>> completed;
    for (int n = 1; n < player->last_level; ++n)
        completed.emplace_back(n, player->GetLevelStar(n));
    if (!completed.empty()) map->CompleteLevels(completed);
}

} // namespace Kovalto
