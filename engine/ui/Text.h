#pragma once
// A label. The rich-text ("TMP") label of the original engine is the same type.
#include "engine/Component.h"
#include "engine/ui/Geometry.h"

#include <string>

namespace engine {

enum class TextAlignment { Left = 0, Center = 1, Right = 2 };

class Text : public ComponentOf<Text> {
public:
    Text() = default;
    explicit Text(std::string t) : text(std::move(t)) {}

    std::string text;
    Color color = Color::black();
    float fontSize = 36;
    std::string font = "Default";
    TextAlignment alignment = TextAlignment::Center;
    bool raycastTarget = false;

    // Shown to a player: enabled, active, not fully transparent, and not empty.
    bool IsVisible() const;
};

using TextMeshProUGUI = Text;
using TMP_Text = Text;

} // namespace engine
