/*
 * Keeps a list of options and the index of the chosen one, and tells listeners when SetValue
 * changes that index.
 */
#pragma once
// A pick-one list.
#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/ui/Sprite.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {

class Dropdown : public ComponentOf<Dropdown> {
public:
    struct OptionData {
        std::string text;
        std::shared_ptr<Sprite> image;
    };

    std::vector<OptionData> options;
    int value = 0;
    bool interactable = true;
    Event<int> onValueChanged;

    void AddOptions(const std::vector<std::string>& texts) {
        for (auto& t : texts)
            options.push_back({t, nullptr});
    }
    // Resets the index directly, so listeners aren't told.
    void ClearOptions() {
        options.clear();
        value = 0;
    }
    // Clamped to the options; notifies when it changed.
    void SetValue(int v) {
        int clamped = Clamp(v);
        // Compares after clamping: with three options and index 2 chosen, asking for 9 notifies
        // nobody.
        if (clamped == value) return;
        value = clamped;
        onValueChanged.Invoke(value);
    }
    void SetValueWithoutNotify(int v) { value = Clamp(v); }
    // `options` and `value` are public and can drift apart, so an index outside the list gives an
    // empty caption.
    std::string CaptionText() const {
        return value >= 0 && value < static_cast<int>(options.size())
                   ? options[static_cast<size_t>(value)].text
                   : std::string();
    }

private:
    int Clamp(int v) const {
        // Without this, an empty list would clamp to -1.
        if (options.empty()) return 0;
        return v < 0 ? 0 : (v >= static_cast<int>(options.size()) ? static_cast<int>(options.size()) - 1 : v);
    }
};

using TMP_Dropdown = Dropdown;

} // namespace engine
