/*
 * Turns a press and release on a node into opening its level. Press arms the node; Release disarms
 * it and asks the map to open `number` unless the node is locked.
 */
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

std::string MapLevel::Label() const {
    std::string label = "Nível " + std::to_string(number);
    if (isLocked) return label + " (bloqueado)";
    label += ' ';
    for (int star = 1; star <= kMaxStars; ++star)
        label += star <= starsCount ? "★" : "☆";
    return label;
}

void LastLevelNode::Press() {
    // Arms the node first, so the following Release opens the number drawn here; each press draws
    // again.
    MapLevel::Press();
    number = engine::Random::Range(kFirstRandomLevel, kEndRandomLevel);
    if (auto* layer = RewardLayer::Get()) layer->LastLevelPressed();
}

} // namespace Match3
