#pragma once
// What a player would see, as text. Canvases are read from the one drawn on top (highest
// sorting order) down; inside a canvas, objects in hierarchy order. Each visible widget gives a
// line: texts, buttons (with their labels; disabled ones marked), input fields, toggles, sliders,
// filled bars, dropdowns, and any component's Describe() line. A text keeps its own line breaks.
// Objects under no canvas (the scene's own texts) come last. Invisible things give nothing:
// inactive objects, disabled widgets, zero alpha (own colour or canvas group), empty texts.
#include <string>
#include <vector>

namespace engine {

class Button;
class InputField;
class GameObject;

class ScreenDump {
public:
    static std::string Render();

    // Buttons a player could touch: visible, and no full-screen raycast target of a touchable
    // canvas (a window backdrop, the loading overlay, a fading cover) drawn above them. Matched by
    // label, object name or object path, ignoring case and outer spaces, top-most first.
    // Non-interactable buttons are included (their line says "(disabled)").
    static std::vector<Button*> FindButtons(const std::string& textOrPath);
    // Every button a player could touch, top-most first.
    static std::vector<Button*> TouchableButtons();
    // The visible buttons matching `textOrPath` that such an overlay covers, top-most first.
    static std::vector<Button*> FindCoveredButtons(const std::string& textOrPath);
    // The first input field a player could touch (as for buttons) whose object name or placeholder
    // equals `nameOrPlaceholder` (ignoring case), top-most first; nullptr if none.
    static InputField* FindInputField(const std::string& nameOrPlaceholder);
    // Objects holding a visible button, input field, toggle, dropdown or slider that a touch
    // reaches (the rule of FindButtons), top-most first: what a pointer may act on.
    static std::vector<GameObject*> TouchableWidgets();

    // Objects in the order the dump reads them (top-most canvas first), visible ones only.
    static std::vector<GameObject*> VisibleObjects();
};

} // namespace engine
