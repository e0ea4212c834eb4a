#pragma once
// Writes the module's lives into a text every frame (the home screen's counter).
#include "engine/Component.h"
#include "engine/ui/Text.h"

namespace Match3 {

class LivesText : public engine::ComponentOf<LivesText> {
public:
    engine::Ref<engine::Text> text;

    void LateUpdate() override;
    void RemapRefs(const engine::RefRemapper& remap) override { remap(text); }
};

} // namespace Match3
