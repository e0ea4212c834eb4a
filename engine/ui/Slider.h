#pragma once
// A value between minValue and maxValue (progress bars, volume).
#include "engine/Component.h"
#include "engine/Event.h"

#include <cmath>

namespace engine {

class Slider : public ComponentOf<Slider> {
public:
    float minValue = 0;
    float maxValue = 1;
    bool wholeNumbers = false;
    bool interactable = true;
    float value = 0;
    Event<float> onValueChanged;

    // Clamped (and rounded for whole numbers); notifies when it changed.
    void SetValue(float v) {
        float c = Clamp(v);
        if (c == value) return;
        value = c;
        onValueChanged.Invoke(value);
    }
    void SetValueWithoutNotify(float v) { value = Clamp(v); }
    float normalizedValue() const {
        return maxValue == minValue ? 0.f : (value - minValue) / (maxValue - minValue);
    }

private:
    float Clamp(float v) const {
        if (wholeNumbers) v = std::round(v);
        return v < minValue ? minValue : (v > maxValue ? maxValue : v);
    }
};

} // namespace engine
