#pragma once
// A text box. Assigning `text` directly changes it silently; SetText notifies onValueChanged;
// SetTextAndEndEdit is typing followed by leaving the box (what the console does).
#include "engine/Component.h"
#include "engine/Event.h"

#include <string>

namespace engine {

enum class ContentType {
    Standard = 0,
    Autocorrected = 1,
    IntegerNumber = 2,
    DecimalNumber = 3,
    Alphanumeric = 4,
    Name = 5,
    EmailAddress = 6,
    Password = 7,
    Pin = 8,
    Custom = 9
};

class InputField : public ComponentOf<InputField> {
public:
    std::string text;
    std::string placeholderText;
    bool readOnly = false;
    bool interactable = true;
    int characterLimit = 0; // 0: no limit (counted in UTF-8 characters)
    ContentType contentType = ContentType::Standard;
    Event<std::string> onValueChanged;
    Event<std::string> onEndEdit;
    Event<std::string> onSelect;

    // Applies the limit and the content type's filter; fires onValueChanged if the text changed.
    // Refused (false) when read-only or not interactable.
    bool SetText(const std::string& value);
    void SetTextWithoutNotify(const std::string& value);
    // Types `value` and ends the edit (onEndEdit with the final text).
    bool SetTextAndEndEdit(const std::string& value);
    // What the box shows: the text (masked for passwords and pins), or the placeholder when empty.
    std::string Shown() const;
    bool IsInteractable() const;

    // The value after the limit and content filter.
    std::string Filter(const std::string& value) const;
};

using TMP_InputField = InputField;

} // namespace engine
