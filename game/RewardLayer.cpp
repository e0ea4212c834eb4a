#include "game/RewardLayer.h"

#include "engine/Reset.h"

namespace Match3 {
namespace {

std::shared_ptr<IRewardLayer>& Slot() {
    static std::shared_ptr<IRewardLayer> layer;
    static bool registered = false;
    if (!registered) {
        registered = true;
        engine::ResetHooks::Add([] {
            Slot().reset();
            registered = false;
        });
    }
    return layer;
}

} // namespace

IRewardLayer* RewardLayer::Get() {
    return Slot().get();
}
void RewardLayer::Set(std::shared_ptr<IRewardLayer> layer) {
    Slot() = std::move(layer);
}

} // namespace Match3
