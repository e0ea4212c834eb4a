/*
 * Filters text by content type and length before storing it, and raises the box's events. SetText
 * and SetTextAndEndEdit act as a player would and refuse a box that isn't interactable, while
 * SetTextWithoutNotify skips that check and the events but still filters. Shown derives the
 * visible text without changing what is stored.
 */
#include "engine/ui/InputField.h"

#include "engine/ui/CanvasGroup.h"

namespace engine {
namespace {

// Length of the UTF-8 sequence that starts with `lead` (1 for stray bytes).
size_t SequenceLength(unsigned char lead) {
    if (lead >= 0xF0) return 4;
    if (lead >= 0xE0) return 3;
    if (lead >= 0xC0) return 2;
    return 1;
}

// `sofar` is the text accepted up to now, not the raw input, so "a-5" as an integer drops the
// letter and still takes the minus, giving "-5".
bool Allowed(ContentType type, const std::string& sofar, const std::string& ch) {
    if (ch == "\n" || ch == "\r") return false; // single-line boxes
    // Characters of several bytes pass only for types without a fixed ASCII set.
    if (ch.size() > 1)
        return type != ContentType::IntegerNumber && type != ContentType::DecimalNumber &&
               type != ContentType::Pin && type != ContentType::Alphanumeric &&
               type != ContentType::EmailAddress;
    char c = ch[0];
    bool digit = c >= '0' && c <= '9';
    bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    switch (type) {
    case ContentType::IntegerNumber:
        return digit || (c == '-' && sofar.empty());
    case ContentType::DecimalNumber:
        // One separator in total, point or comma: "1.2,3" becomes "1.23".
        return digit || (c == '-' && sofar.empty()) ||
               ((c == '.' || c == ',') && sofar.find_first_of(".,") == std::string::npos);
    case ContentType::Pin:
        return digit;
    case ContentType::Alphanumeric:
        return digit || letter;
    case ContentType::EmailAddress:
        return digit || letter || std::string("!#$%&'*+-/=?^_`{|}~.@").find(c) != std::string::npos;
    default:
        return true;
    }
}

} // namespace

std::string InputField::Filter(const std::string& value) const {
    std::string out;
    int count = 0;
    for (size_t i = 0; i < value.size();) {
        size_t n = SequenceLength(static_cast<unsigned char>(value[i]));
        // A sequence cut off at the end of the input is taken as the bytes that remain.
        if (i + n > value.size()) n = value.size() - i;
        std::string ch = value.substr(i, n);
        i += n;
        if (!Allowed(contentType, out, ch)) continue;
        // The limit counts accepted characters, not bytes; zero or less means no limit.
        if (characterLimit > 0 && count >= characterLimit) break;
        out += ch;
        ++count;
    }
    return out;
}

bool InputField::IsInteractable() const {
    return interactable && !readOnly && CanvasGroup::GroupsAllowInteraction(gameObject());
}

void InputField::SetTextWithoutNotify(const std::string& value) {
    text = Filter(value);
}

bool InputField::SetText(const std::string& value) {
    if (!IsInteractable()) return false;
    std::string filtered = Filter(value);
    // Unchanged text counts as success but raises no event.
    if (filtered == text) return true;
    text = std::move(filtered);
    onValueChanged.Invoke(text);
    return true;
}

bool InputField::SetTextAndEndEdit(const std::string& value) {
    if (!isActiveAndEnabled() || !IsInteractable()) return false;
    onSelect.Invoke(text);
    // Raises onValueChanged between the select and end-edit events, and only if the filtered text
    // differs; onEndEdit follows either way.
    SetText(value);
    onEndEdit.Invoke(text);
    return true;
}

std::string InputField::Shown() const {
    if (text.empty()) return placeholderText;
    if (contentType == ContentType::Password || contentType == ContentType::Pin) {
        size_t chars = 0;
        // Skips UTF-8 continuation bytes, so a two-byte letter shows as one star.
        for (unsigned char c : text)
            if ((c & 0xC0) != 0x80) ++chars;
        return std::string(chars, '*');
    }
    return text;
}

} // namespace engine
