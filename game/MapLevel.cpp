#include "game/MapLevel.h"

#include "engine/Random.h"
#include "game/LevelsMap.h"
#include "game/RewardLayer.h"

#include <string>

namespace Match3 {

void MapLevel::Awake() {
    LevelsMap::RaiseMaxLevel(number);
}

void MapLevel::UpdateState(int stars, bool locked) {
    starsCount = stars;
    isLocked = locked;
}

void MapLevel::Press() {
    _pressed = true;
}

void MapLevel::Release() {
    if (!_pressed) return;
    _pressed = false;
    if (isLocked) return;
    if (auto* map = LevelsMap::Instance()) map->OpenLevel(number);
}

std::string MapLevel::Describe() const {
    std::string line = "Nível " + std::to_string(number) + ": ";
    if (isLocked) return line + "bloqueado";
    if (starsCount <= 0) return line + "a jogar";
    return line + std::to_string(starsCount) + (starsCount == 1 ? " estrela" : " estrelas");
}

void LastLevelNode::Press() {
    MapLevel::Press();
    number = engine::Random::Range(kFirstRandomLevel, kEndRandomLevel);
    if (auto* layer = RewardLayer::Get()) layer->LastLevelPressed();
}

std::string LastLevelNode::Describe() const {
    return {};
}

} // namespace Match3
