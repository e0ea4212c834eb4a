#pragma once
// Makes sure the player exists in the backend's check-in and watch-and-earn store before either
// entry point shows; once created (remembered per player on this device), they show at once.
#include "engine/Component.h"
#include "engine/GameObject.h"

#include <string>

namespace Kovalto::Rewards {

class CreateUserCheckInOrWatchAndEarn : public engine::ComponentOf<CreateUserCheckInOrWatchAndEarn> {
public:
    engine::Ref<engine::GameObject> watchAndEarnButton;
    engine::Ref<engine::GameObject> checkInButton;

    static std::string PrefsKey(const std::string& playerId) { return "HasCreatedCheckInUser_" + playerId; }

    void Start() override;
    void RemapRefs(const engine::RefRemapper& remap) override;

private:
    void SetButtons(bool shown);
};

// Shows its object only when the remote boolean "CheckInVisibility" is true.
class ControlCheckInVisibility : public engine::ComponentOf<ControlCheckInVisibility> {
public:
    void Start() override;
};

// Shows its object only when the remote boolean "WatchAndEarnVisibility" is true.
class ControlWatchAndEarnVisibility : public engine::ComponentOf<ControlWatchAndEarnVisibility> {
public:
    void Start() override;
};

} // namespace Kovalto::Rewards
