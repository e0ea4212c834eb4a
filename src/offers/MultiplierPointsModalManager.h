/*
 * Holds the window's three text elements, which RemapRefs redirects through the remapper and
 * SetText fills in one call; the push event looks this component up among the window's children.
 */
#pragma once
// The multiplier announcement window's texts.
#include "engine/Component.h"
#include "engine/ui/Text.h"

#include <string>

namespace Kovalto {

class MultiplierPointsModalManager : public engine::ComponentOf<MultiplierPointsModalManager> {
public:
    engine::Ref<engine::Text> header;
    engine::Ref<engine::Text> description;
    engine::Ref<engine::Text> timeDuration;

    void SetText(const std::string& headerText, const std::string& descriptionText, const std::string& timeText);
    void RemapRefs(const engine::RefRemapper& remap) override {
        remap(header);
        remap(description);
        remap(timeDuration);
    }
};

} // namespace Kovalto
