#pragma once
// The share panel: the player's invite code (generated when missing, its index repaired otherwise),
// copying the share text to the clipboard and sharing it through the messenger.
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "src/ui/ModalManager.h"
#include "src/ui/ModalPainel.h"

#include <string>

namespace Kovalto::Invites {

class MainPainelInvite : public engine::ComponentOf<MainPainelInvite, Manager::ModalPainel> {
public:
    static constexpr int kIndicationsPainel = 2;

    std::string popupName;
    engine::Ref<Manager::ModalManager> mainModalInvite;
    std::string popupUpTerms; // stored only
    engine::Ref<engine::Text> copyButtonText;
    engine::Ref<engine::Text> codeText;
    int whastappMenssage = 0; // string id (tag "API") of the share text
    engine::Ref<engine::RectTransform> loadingPainel;

    void Start() override;
    void RemapRefs(const engine::RefRemapper& map) override;

    void ResetModal();
    void CopyCodeButtonEvent();
    void SendWhatsappBr();
    void SeeNotificationsButtonEvent();

    // The share text for the player, built after the short link has been asked for.
    static std::string ShareText(int textId, const std::string& code, const std::string& shortLink);
    static std::string StoreLink();

private:
    enum class Share { Copy, Messenger };
    engine::Routine ShareRoutine(Share share);
};

} // namespace Kovalto::Invites
