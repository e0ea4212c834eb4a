/*
 * Binds one click listener to the button on the same object and turns a press into the configured
 * action. The target is tested at the press, so an unset reference makes it do nothing.
 */
#include "src/invites/InviteModalButton.h"

#include "engine/GameObject.h"
#include "src/ui/CopiedListener.h"

namespace Kovalto::Invites {

void InviteModalButton::Awake() {
    _button = GetComponent<engine::Button>();
    // A nonzero id means a listener is already bound; a second one would run the action twice per
    // press.
    if (!_button || _listener) return;
    engine::Ref<InviteModalButton> self(this);
    _listener = _button->onClick.AddListener([self] {
        if (self) self->Run();
    });
}

void InviteModalButton::OnDestroy() {
    if (_button && _listener) _button->onClick.RemoveListener(_listener);
}

void InviteModalButton::RemapRefs(const engine::RefRemapper& map) {
    UI::DropCopiedListener(map, _button, _listener);
    map(modal);
    map(share);
}

void InviteModalButton::Run() {
    switch (action) {
    case Action::ShowPainel:
        if (modal) modal->SetPainel(painel);
        break;
    case Action::CopyCode:
        if (share) share->CopyCodeButtonEvent();
        break;
    case Action::SendWhatsapp:
        if (share) share->SendWhatsappBr();
        break;
    case Action::SeeIndications:
        if (share) share->SeeNotificationsButtonEvent();
        break;
    }
}

} // namespace Kovalto::Invites
