#pragma once
// The player's points, at least two digits ("07"), written again whenever they change.
#include "engine/Component.h"
#include "engine/ui/Text.h"

#include <optional>

namespace Kovalto {

class MirelPointsText : public engine::ComponentOf<MirelPointsText> {
public:
    engine::Ref<engine::Text> text;

    void Update() override;
    void RemapRefs(const engine::RefRemapper& remap) override { remap(text); }

private:
    std::optional<int> _shown;
    const engine::Text* _shownOn = nullptr;
};

} // namespace Kovalto
