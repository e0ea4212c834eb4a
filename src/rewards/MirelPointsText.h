#pragma once
// The player's points, at least two digits ("07"), rewritten every frame.
#include "engine/Component.h"
#include "engine/ui/Text.h"

namespace Kovalto {

class MirelPointsText : public engine::ComponentOf<MirelPointsText> {
public:
    engine::Ref<engine::Text> text;

    void Update() override;
    void RemapRefs(const engine::RefRemapper& remap) override { remap(text); }
};

} // namespace Kovalto
