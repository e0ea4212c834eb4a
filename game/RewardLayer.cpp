/*
 * Keeps the installed reward layer in one owning slot. Get lends a plain pointer, null when none
 * is installed; Set replaces the owner.
 */
#include "game/RewardLayer.h"

#include "engine/Reset.h"

namespace Match3 {
namespace {

std::shared_ptr<IRewardLayer>& Slot() {
    static engine::ResetStatic<std::shared_ptr<IRewardLayer>> layer;
    return layer.Get();
}

} // namespace

IRewardLayer* RewardLayer::Get() {
    return Slot().get();
}
void RewardLayer::Set(std::shared_ptr<IRewardLayer> layer) {
    Slot() = std::move(layer);
}

} // namespace Match3
