#pragma once
// The busy overlay's component: its text field shows the loading message while there is one.
#include "engine/Component.h"
#include "engine/ui/Text.h"

#include <string>

namespace Kovalto {

class LoadingComponent : public engine::ComponentOf<LoadingComponent> {
public:
    engine::Ref<engine::Text> loadingText;

    void Start() override;
    void SetText(const std::string& msg);
    void RemapRefs(const engine::RefRemapper& map) override { map(loadingText); }
    std::string Describe() const override { return "loading overlay"; }
};

} // namespace Kovalto
