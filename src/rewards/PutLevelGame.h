#pragma once
// Pushes the signed-in player's stored progress into the level map: levels 1 to last_level - 1
// are marked completed with their stored stars, at start and after each sign-in.
#include "engine/Component.h"
#include "game/LevelsMap.h"

#include <memory>

namespace Kovalto::DataBase {
class Player;
}

namespace Kovalto {

class PutLevelGame : public engine::ComponentOf<PutLevelGame> {
public:
    // The map to fill; the scene's map when unset.
    engine::Ref<Match3::LevelsMap> lm;

    void Start() override;
    void OnDestroy() override;
    void RemapRefs(const engine::RefRemapper& remap) override { remap(lm); }

    void SetLastLevelPlayer(const std::shared_ptr<DataBase::Player>& player);

private:
    int _loginListener = 0;
};

} // namespace Kovalto
