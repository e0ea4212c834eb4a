/*
 * Checks a typed invite code on the device, sends it to the database and moves the modal to its
 * accepted page. The field's events drive the message, while Update decides in every frame whether
 * the button can be pressed. ConfirmCodeClick is the one place that sends, and it repeats the
 * checks itself instead of relying on the button's state.
 */
#include "src/invites/InsertCodePainel.h"

#include "engine/Log.h"
#include "src/database/GainKey.h"
#include "src/database/Player.h"
#include "src/invites/InviteCodeDynamicLinkAvaliable.h"
#include "src/ui/CopiedListener.h"
#include "src/ui/Loading.h"
#include "src/ui/ModalManager.h"

namespace Kovalto::Invites {

using DataBase::Player;

void InsertCodePainel::RemapRefs(const engine::RefRemapper& map) {
    ModalPainel::RemapRefs(map);
    UI::DropCopiedListener(map, confirmButton, _confirmListener);
    map(window);
    map(codeInputField);
    map(alertMenssage);
}

void InsertCodePainel::Start() {
    engine::Ref<InsertCodePainel> self(this);
    if (codeInputField) {
        _invalidListener = codeInputField->onValidateNotSucess.AddListener([self] {
            if (!self) return;
            self->ShowInvalid();
            if (self->confirmButton) self->confirmButton->interactable = false;
        });
        _validListener = codeInputField->onValidateSucess.AddListener([self] {
            if (self && self->alertMenssage) self->alertMenssage->text.clear();
        });
    }
    if (confirmButton)
        _confirmListener = confirmButton->onClick.AddListener([self] {
            if (self) self->ConfirmCodeClick();
        });
}

void InsertCodePainel::OnDestroy() {
    if (codeInputField) {
        codeInputField->onValidateNotSucess.RemoveListener(_invalidListener);
        codeInputField->onValidateSucess.RemoveListener(_validListener);
    }
    if (confirmButton && _confirmListener) confirmButton->onClick.RemoveListener(_confirmListener);
}

// A player who already has an inviter has nothing to type and goes straight to the accepted page.
void InsertCodePainel::OnShowPainel() {
    if (Player::current && !Player::current->invited_by_code.empty() && modalManager)
        modalManager->SetPainel(kAcceptedPainel);
}

// Both the field's own validation and the invite code format must pass; a missing field counts as
// invalid.
bool InsertCodePainel::FieldValid() const {
    return codeInputField && codeInputField->IsValidade() &&
           DataBase::IsValidInviteCode(codeInputField->text());
}

// Runs every frame and so overrides any other change to the button; a new condition for pressing
// it belongs here.
void InsertCodePainel::Update() {
    if (confirmButton) confirmButton->interactable = FieldValid() && !_sending;
}

void InsertCodePainel::ShowInvalid() {
    if (alertMenssage && codeInputField) alertMenssage->text = codeInputField->GetNotValidateMenssage();
}

void InsertCodePainel::ConfirmCodeClick() {
    auto player = Player::current;
    if (_sending || !player) return;
    // Checked again at the press: the player may have been invited meanwhile (a link, another
    // device), and a second code would pay the points again.
    if (!player->invited_by_code.empty()) {
        if (modalManager) modalManager->SetPainel(kAcceptedPainel);
        return;
    }
    const std::string code = codeInputField ? codeInputField->text() : "";
    if (!FieldValid()) {
        ShowInvalid();
        return;
    }
    // Players cannot name themselves as inviter, even though their own code has a valid format.
    if (code == player->invited_code) {
        if (ownCodeMenssage.id > 0 && alertMenssage)
            alertMenssage->text = ownCodeMenssage.GetString();
        else
            ShowInvalid();
        return;
    }
    indicated_by_code = code;
    // Set before the call: a second press stops at the top of this method and Update keeps the
    // button off until the answer.
    _sending = true;
    Loading::ShowLoading();
    engine::Ref<InsertCodePainel> self(this);
    // The gain key is the prefix plus the code, such as i_was_indicated_1234567890. Points and
    // prefix are the constants of the deep-link receiver, so a typed code and a linked one are
    // recorded alike.
    player->InsertInvitedCodeDB(code, InviteCodeDynamicLinkAvaliable::kIndicatedPoints,
                                InviteCodeDynamicLinkAvaliable::kGainPrefix + code, "",
                                [self](const DataBase::ServerResultBase& r) {
                                    Loading::CloseLoading();
                                    auto* me = self.get();
                                    // Cleared for both outcomes, so the player can try again after
                                    // a failure.
                                    if (me) me->_sending = false;
                                    if (!r.isSuccess) {
                                        engine::Log::Error(r.Message());
                                        if (me) me->ShowInvalid();
                                        return;
                                    }
                                    if (me && me->modalManager) me->modalManager->SetPainel(kAcceptedPainel);
                                });
}

} // namespace Kovalto::Invites
