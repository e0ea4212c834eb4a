#pragma once
// The loading scene's progress bar, driven by scene changes with the scene-change settings.
#include "engine/Component.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace Kovalto::SceneManagement {

class LoadingBar : public engine::ComponentOf<LoadingBar> {
public:
    engine::Ref<engine::Image> bar; // filled horizontally
    engine::Ref<engine::Text> percentText;
    float currentPercent = 0;

    void Show();
    void SetPercent(float percent);
    void Close();
    void RemapRefs(const engine::RefRemapper& map) override {
        map(bar);
        map(percentText);
    }
};

} // namespace Kovalto::SceneManagement
