#pragma once
// The version label: the app's version, then "/", then the level pack's version in two digits or
// more ("v2.0.31/05").
#include "engine/Component.h"
#include "engine/ui/Text.h"

namespace Kovalto {

class VersionText : public engine::ComponentOf<VersionText> {
public:
    engine::Ref<engine::Text> text;

    void Start() override;
    static std::string Label();
};

} // namespace Kovalto
