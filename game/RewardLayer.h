#pragma once
// Where the module hands its results to the reward layer wrapped around it. The layer installs
// itself with Set; without one the module plays on its own and pays nothing.
#include <memory>

namespace Match3 {

class MenuComplete;

class IRewardLayer {
public:
    virtual ~IRewardLayer() = default;
    // The level-won listener: the win menu has just opened for the won level.
    virtual void LevelWon(MenuComplete& winMenu) = 0;
    // The map refresh found `lastCompleted` as the highest level with stars.
    virtual void MapRefreshed(int lastCompleted) = 0;
    // The last-level node was pressed (after it picked its random level).
    virtual void LastLevelPressed() = 0;
    // While true, closing the win menu does not queue the next level.
    virtual bool WaitMode() const = 0;
};

class RewardLayer {
public:
    static IRewardLayer* Get();
    static void Set(std::shared_ptr<IRewardLayer> layer);
};

} // namespace Match3
