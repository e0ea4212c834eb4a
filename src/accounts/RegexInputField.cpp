/*
 * Ties an input box to a pattern, an optional rewrite and two verdict events. Awake finds the
 * input, Start compiles the pattern and subscribes to onEndEdit, and leaving the box runs
 * OnEndEdit, which goes through Rewrite, SetText and IsValidade before raising one event. The
 * listener id and the compiled pattern are per-object state, so RemapRefs resets both when the
 * component is copied.
 */
#include "src/accounts/RegexInputField.h"

#include "engine/GameObject.h"
#include "engine/Log.h"

namespace Kovalto::Accounts {
namespace {

// Characters, not bytes: what a player counts when typing.
int Length(const std::string& s) {
    // Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx). "é" is C3 A9: C3 counts,
    // A9 is skipped, so the length is 1.
    int n = 0;
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

} // namespace

engine::InputField* RegexInputField::inputField() const {
    // _input is empty until Awake has run, so earlier callers fall back to a lookup on the object.
    if (_input) return _input.get();
    return gameObject() ? gameObject()->GetComponent<engine::InputField>() : nullptr;
}

std::string RegexInputField::text() const {
    auto* input = inputField();
    return input ? input->text : std::string();
}

void RegexInputField::SetText(const std::string& value) {
    if (auto* input = inputField()) input->text = value;
}

void RegexInputField::SetReadOnly(bool readOnly) {
    if (auto* input = inputField()) input->readOnly = readOnly;
}

void RegexInputField::Awake() {
    _input = engine::Ref<engine::InputField>(GetComponent<engine::InputField>());
}

void RegexInputField::Start() {
    Compile();
    if (!_input) return;
    engine::Ref<RegexInputField> self(this);
    _endEditListener = _input->onEndEdit.AddListener([self](std::string value) {
        if (auto* me = self.get()) me->OnEndEdit(value);
    });
}

void RegexInputField::OnDestroy() {
    if (_input && _endEditListener) _input->onEndEdit.RemoveListener(_endEditListener);
    _endEditListener = 0;
}

void RegexInputField::RemapRefs(const engine::RefRemapper& map) {
    map(compareRegex);
    engine::InputField* before = _input.get();
    map(_input);
    // An input that changed under the map is a copy still carrying the original's listener under
    // this id. An unchanged one is shared with the original, whose listener must stay.
    if (_endEditListener && _input && _input.get() != before) _input->onEndEdit.RemoveListener(_endEditListener);
    _endEditListener = 0;
    _compiledOnce = false;
}

void RegexInputField::Compile() const {
    if (_compiledOnce) return;
    // Set before compiling, so a bad pattern is logged once and not at each IsValidade.
    _compiledOnce = true;
    _compiled = engine::Regex(regex);
    if (!_compiled.valid())
        engine::Log::Error("The pattern of the field \"" + (gameObject() ? gameObject()->name : std::string()) +
                           "\" does not compile (" + _compiled.error() + "): the field stays invalid.");
}

std::string RegexInputField::Rewrite(const std::string& value) const {
    auto apply = [&](const std::string& from, const std::string& to, const std::string& fallback) {
        engine::Regex rule(from);
        auto out = rule.Replace(value, to);
        if (out) return *out;
        engine::Log::Warning("The rewrite rule \"" + from + "\" was not applied: " + rule.error());
        return fallback;
    };
    switch (replaceType) {
    case ReplaceType::Simple:
        return apply(pattern, replacement, value);
    case ReplaceType::Length: {
        std::string out = value;
        // Measured on the incoming text: an 11-character value selects the entries whose
        // lengthString is 11.
        const int length = Length(value);
        for (const auto& entry : replaceTexts)
            if (entry.lengthString == length) out = apply(entry.pattern, entry.replacement, out);
        return out;
    }
    case ReplaceType::None:
        break;
    }
    return value;
}

void RegexInputField::OnEndEdit(const std::string& value) {
    // The rewritten text must be stored first, because IsValidade reads the input again and not
    // `value`.
    if (replaceType != ReplaceType::None) SetText(Rewrite(value));
    if (IsValidade())
        onValidateSucess.Invoke();
    else
        onValidateNotSucess.Invoke();
}

bool RegexInputField::IsValidade() const {
    Compile();
    const std::string v = text();
    switch (validateType) {
    case ValidateType::Single:
        // An empty text passes only if canNullOrEmpty is set and the pattern itself matches it.
        return _compiled.IsMatch(v) && (canNullOrEmpty || !v.empty());
    case ValidateType::Compare:
        // Without a field to compare with, the result is invalid.
        return compareRegex && v == compareRegex->text() && _compiled.IsMatch(v);
    }
    return false;
}

std::string RegexInputField::GetNotValidateMenssage() const {
    return notValidateRegexID.GetString();
}

} // namespace Kovalto::Accounts
