#include "game/MapLevel.h"

#include "engine/Random.h"
#include "game/LevelsMap.h"
#include "game/RewardLayer.h"

#include <string>

namespace Match3 {

void MapLevel::Awake() { LevelsMap::RaiseMaxLevel(number); }

void MapLevel::UpdateState(int stars, bool locked) {
    starsCount = stars;
    isLocked = locked;
}

void MapLevel::Press() { _pressed = true; }

void MapLevel::Release() {
    if (!_pressed) return;
    _pressed = false;
    if (isLocked) return;
    if (auto* map = LevelsMap::Instance()) map->OpenLevel(number);
}

std::string MapLevel::Describe() const {
    if (isLocked) return "nivel " + std::to_string(number) + " bloqueado";
    return "nivel " + std::to_string(number) + " " + std::string(static_cast<size_t>(starsCount), '*');
}

void LastLevelNode::Press() {
    MapLevel::Press();
    number = engine::Random::Range(kFirstRandomLevel, kEndRandomLevel);
    if (auto* layer = RewardLayer::Get()) layer->LastLevelPressed();
}

std::string LastLevelNode::Describe() const { return "ultimo nivel"; }

} // namespace Match3
