#pragma once
// The toggle of an item of a collapsible list (the FAQ): opening its answer grows the parent by
// 380 units downwards, closing shrinks it back, with the matching animation state.
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/ui/Animator.h"
#include "src/ui/PanelScrollingValues.h"

namespace Kovalto {

class CustomSetActive : public engine::ComponentOf<CustomSetActive> {
public:
    static constexpr float kStep = 380;

    engine::Ref<PanelScrollingValues> panelScrolling;
    engine::Ref<engine::Animator> anim;

    void Update() override;
    void RemapRefs(const engine::RefRemapper& map) override {
        map(panelScrolling);
        map(anim);
    }
    void Show(engine::GameObject* obj);

private:
    void FindPanel();
};

} // namespace Kovalto
