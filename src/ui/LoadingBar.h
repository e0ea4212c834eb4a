#pragma once
// The map loader's progress bar: like the loading scene's, with its own format and smoothing.
#include "engine/Component.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

#include <string>

class LoadingBar : public engine::ComponentOf<LoadingBar> {
public:
    engine::Ref<engine::Image> bar;
    engine::Ref<engine::Text> percentText;
    std::string percentMode = "{0}%";
    bool smothEffetc = true;
    float speedSmoth = 8;

    float currentPercent() const { return _currentPercent; }
    void Show();
    void SetPercent(float percent);
    void Close();
    void RemapRefs(const engine::RefRemapper& map) override {
        map(bar);
        map(percentText);
    }

private:
    float _currentPercent = 0;
};
