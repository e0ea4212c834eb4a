#pragma once
// The progress bars' shared step: move toward the target (smoothed by frame time), then show it.
#include "engine/Time.h"
#include "engine/text/Format.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

#include <cmath>
#include <string>

namespace Kovalto::UI {

inline float SmoothStep(float current, float target, bool smooth, float speed) {
    if (!smooth) return target;
    float step = engine::Time::deltaTime * 5 * speed;
    if (std::fabs(target - current) <= step) return target;
    return current + (target > current ? step : -step);
}

inline void ShowPercent(float current, engine::Image* bar, engine::Text* text, const std::string& format) {
    if (bar) bar->SetFillAmount(current / 100);
    if (text) {
        auto r = engine::Format(format, current);
        text->text = r ? r.text : std::to_string(static_cast<int>(std::lround(current))) + "%";
    }
}

} // namespace Kovalto::UI
