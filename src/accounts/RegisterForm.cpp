/*
 * Gathers validated fields, shows their verdicts in one text line and passes their texts on to
 * SendMenssage. Awake builds the field list and hooks each field's two events, and the send button
 * runs CheckValidadetes before collecting the values. The order of regexInputFields is the order
 * of the values a derived form receives, and _hooked holds the listener ids needed to unsubscribe.
 */
#include "src/accounts/RegisterForm.h"

#include "engine/GameObject.h"
#include "src/ui/CopiedListener.h"

#include <algorithm>

namespace Kovalto::Accounts {

void RegisterForm::Awake() {
    auto listed = regexInputFields;
    // The list is emptied and rebuilt because AddRegexInputField skips fields already in it and
    // would hook none of them. Listed fields keep their place and children follow: A, B listed and
    // B, C found gives A, B, C, each hooked once.
    regexInputFields.clear();
    for (auto& f : listed)
        AddRegexInputField(f.get());
    for (auto* f : gameObject()->GetComponentsInChildren<RegexInputField>(true))
        AddRegexInputField(f);
    if (confirmButton) {
        engine::Ref<RegisterForm> self(this);
        _confirmListener = confirmButton->onClick.AddListener([self] {
            if (auto* me = self.get()) me->SendMenssageEventButton();
        });
    }
}

void RegisterForm::OnDisable() {
    ResetForm();
}

void RegisterForm::OnDestroy() {
    for (auto& h : _hooked)
        if (h.field) {
            h.field->onValidateSucess.RemoveListener(h.valid);
            h.field->onValidateNotSucess.RemoveListener(h.invalid);
        }
    _hooked.clear();
    if (confirmButton && _confirmListener) confirmButton->onClick.RemoveListener(_confirmListener);
    _confirmListener = 0;
}

void RegisterForm::RemapRefs(const engine::RefRemapper& map) {
    // A copy follows its own fields from its own Awake; the copied fields still carry the
    // original's listeners.
    for (auto& h : _hooked) {
        RegexInputField* before = h.field.get();
        map(h.field);
        // A field the map left alone belongs to the original form too, so its listeners stay.
        if (h.field && h.field.get() != before) {
            h.field->onValidateSucess.RemoveListener(h.valid);
            h.field->onValidateNotSucess.RemoveListener(h.invalid);
        }
    }
    // The ids are the original's; Hook records new ones when the copy awakes.
    _hooked.clear();
    map.All(regexInputFields);
    map(alertText);
    UI::DropCopiedListener(map, confirmButton, _confirmListener);
}

void RegisterForm::AddRegexInputField(RegexInputField* field) {
    if (!field) return;
    bool listed = std::any_of(regexInputFields.begin(), regexInputFields.end(),
                              [&](const engine::Ref<RegexInputField>& f) { return f.get() == field; });
    if (listed) return;
    regexInputFields.emplace_back(field);
    Hook(field);
}

void RegisterForm::Hook(RegexInputField* field) {
    engine::Ref<RegisterForm> self(this);
    engine::Ref<RegexInputField> ref(field);
    Hooked h;
    h.field = ref;
    h.valid = field->onValidateSucess.AddListener([self] {
        if (auto* me = self.get()) me->SetError("");
    });
    // The message is fetched when the event fires, not when the field is hooked.
    h.invalid = field->onValidateNotSucess.AddListener([self, ref] {
        if (auto* me = self.get(); me && ref) me->SetError(ref->GetNotValidateMenssage());
    });
    _hooked.push_back(h);
}

RegexInputField* RegisterForm::Field(size_t index) const {
    return index < regexInputFields.size() ? regexInputFields[index].get() : nullptr;
}

bool RegisterForm::CheckValidadetes() {
    for (auto& f : regexInputFields) {
        if (!f) continue;
        if (!f->IsValidade()) {
            // Only the first invalid field in list order sets the message; empty references are
            // passed over.
            errorStr = f->GetNotValidateMenssage();
            return false;
        }
    }
    return true;
}

void RegisterForm::SendMenssageEventButton() {
    if (!CheckValidadetes()) {
        SetError(errorStr);
        return;
    }
    std::vector<std::string> values;
    // A missing field still adds an empty string, so later values keep their index.
    for (auto& f : regexInputFields)
        values.push_back(f ? f->text() : std::string());
    SendMenssage(values);
}

void RegisterForm::SetError(const std::string& text) {
    if (alertText) alertText->text = text;
}

void RegisterForm::ResetForm() {
    SetError("");
    for (auto& f : regexInputFields)
        if (f) {
            f->SetText("");
            // Unlocks fields that were made read-only, so the next use of the form can type in
            // them.
            f->SetReadOnly(false);
        }
}

} // namespace Kovalto::Accounts
