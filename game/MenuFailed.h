#pragma once
// The lose menu: shown when a level is lost, offering to try again (a life is spent and the level
// starts over; only while another life is left) or to give up (a life is spent, back to the map).
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/ui/Button.h"

namespace Match3 {

class MenuFailed : public engine::ComponentOf<MenuFailed> {
public:
    engine::Ref<engine::GameObject> panel;
    engine::Ref<engine::Button> retryButton;

    void LateUpdate() override;
    void RemapRefs(const engine::RefRemapper& remap) override;
    void Retry();
    void GiveUp();
};

} // namespace Match3
