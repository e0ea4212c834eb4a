#pragma once
// The code entry panel: a friend types the inviter's code and receives 40 points once.
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "src/accounts/RegexInputField.h"
#include "src/ui/ModalPainel.h"
#include "src/ui/Window.h"

#include <string>

namespace Kovalto::Invites {

class InsertCodePainel : public engine::ComponentOf<InsertCodePainel, Manager::ModalPainel> {
public:
    static constexpr int kAcceptedPainel = 6;

    engine::Ref<Manager::Window> window;
    engine::Ref<Accounts::RegexInputField> codeInputField;
    engine::Ref<engine::Text> alertMenssage;
    engine::Ref<engine::Button> confirmButton;
    std::string indicated_by_code;
    // Shown instead of the field's message when the player types their own code (empty: the field's).
    LocalizeLanguage::StringID ownCodeMenssage;

    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void RemapRefs(const engine::RefRemapper& map) override;

    void ConfirmCodeClick();
    bool isSending() const { return _sending; }

protected:
    void OnShowPainel() override;

private:
    void ShowInvalid();
    bool FieldValid() const;
    int _validListener = 0;
    int _invalidListener = 0;
    int _confirmListener = 0;
    bool _sending = false;
};

} // namespace Kovalto::Invites
