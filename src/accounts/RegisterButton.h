#pragma once
// The registration button: opens the backend registration form for an unregistered device, and
// afterwards asks the backend whether the registered e-mail is confirmed (at start once per run,
// and on every press until it is). Once confirmed, `buttonParent` is hidden.
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "src/localization/LocalizeTag.h"

#include <string>

namespace Kovalto::Accounts {

class RegisterButton : public engine::ComponentOf<RegisterButton> {
public:
    std::string popupName;
    Tag::LocalizeTag tagModal{"API"};
    engine::Ref<engine::GameObject> buttonParent;

    // The backend was asked about the confirmation during this run.
    static bool& isCheckedEmail();

    void Start() override;
    void RemapRefs(const engine::RefRemapper& map) override { map(buttonParent); }

    void RegisterButtonEvent();

private:
    void ShowConfirmedPopup() const;
    void HideButton() const;
};

} // namespace Kovalto::Accounts
