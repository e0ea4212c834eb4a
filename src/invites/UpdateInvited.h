#pragma once
// Marks the signed-in player as a valid indication once past level 9: checked when it starts and
// whenever the player's last level changes.
#include "engine/Component.h"

namespace Kovalto::Invites {

class UpdateInvited : public engine::ComponentOf<UpdateInvited> {
public:
    static constexpr int kValidLevel = 10;

    void Start() override;
    void OnDestroy() override;
    // Copies listen on their own.
    void RemapRefs(const engine::RefRemapper&) override { _listener = 0; }

    static void Check();

private:
    int _listener = 0;
};

} // namespace Kovalto::Invites
