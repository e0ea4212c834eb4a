#pragma once
// A button of the invitation modal: shows one of its pages or runs a share-panel action. Bound
// when it wakes, so copies of the modal's template act on their own modal.
#include "engine/ui/Button.h"
#include "src/invites/MainPainelInvite.h"
#include "src/ui/ModalManager.h"

namespace Kovalto::Invites {

class InviteModalButton : public engine::ComponentOf<InviteModalButton> {
public:
    enum class Action { ShowPainel, CopyCode, SendWhatsapp, SeeIndications };

    Action action = Action::ShowPainel;
    engine::Ref<Manager::ModalManager> modal;
    int painel = 0;
    engine::Ref<MainPainelInvite> share;

    void Awake() override;
    void OnDestroy() override;
    void RemapRefs(const engine::RefRemapper& map) override;
    void Run();

private:
    engine::Ref<engine::Button> _button;
    int _listener = 0;
};

} // namespace Kovalto::Invites
