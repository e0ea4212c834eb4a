/*
 * Shows the player's invite code and shares it, with a short link, through the clipboard or the
 * messenger. Start first has the code generated or, if there is one already, passed through the
 * schema's fix; only success puts it on screen through ResetModal. Both share buttons run
 * ShareRoutine and differ in its last step.
 */
#include "src/invites/MainPainelInvite.h"

#include "engine/Application.h"
#include "engine/Log.h"
#include "engine/net/Uri.h"
#include "engine/text/Format.h"
#include "engine/ui/Clipboard.h"
#include "src/database/DB_Controller.h"
#include "src/database/Player.h"
#include "src/invites/CloudLinkManager.h"
#include "src/invites/InviteSettings.h"
#include "src/localization/StringID.h"
#include "src/localization/StringIds.h"
#include "src/ui/Loading.h"
#include "src/ui/MirelGUIStyle.h"
#include "src/ui/Window.h"
#include "src/ui/WindowManager.h"

namespace Kovalto::Invites {
namespace {

using DataBase::Player;
namespace Ids = StringIds::API;

std::string Api(int id) {
    return LocalizeLanguage::StringID(Tag::LocalizeTag(Ids::kTag), id).GetString();
}

} // namespace

void MainPainelInvite::RemapRefs(const engine::RefRemapper& map) {
    ModalPainel::RemapRefs(map);
    map(mainModalInvite);
    map(copyButtonText);
    map(codeText);
    map(loadingPainel);
}

void MainPainelInvite::Start() {
    auto player = Player::current;
    if (!player) {
        engine::Log::Warning("MainPainelInvite: no player signed in.");
        return;
    }
    engine::Ref<MainPainelInvite> self(this);
    engine::RectTransform* overlay = loadingPainel.get();
    // Copied so that the error popup can still be shown when the panel is gone by the time of the
    // answer.
    const std::string popup = popupName;
    if (!player->is_generated_code()) {
        Loading::ShowLoading(overlay);
        player->GenerateInviteCodeDB([self, popup](const DataBase::ServerResult<std::string>& r) {
            if (self) Loading::CloseLoading(self->loadingPainel.get());
            if (r.isSuccess) {
                if (self) self->ResetModal();
            } else {
                MirelGUIStyle::ShowPopupError(popup);
                engine::Log::Error(r.Message());
            }
        });
        return;
    }
    engine::Log::Info("Fix Temporário");
    auto schema = DataBase::DB_Controller::dbSchema;
    if (!schema) return;
    Loading::ShowLoading(overlay);
    // Runs at each start for a player who already has a code. Unlike a failed generation, a
    // failure here also closes the modal.
    schema->FixInviteCode(*player, [self, popup](const DataBase::ServerResultBase& r) {
        if (r.isSuccess) {
            if (self) self->ResetModal();
        } else {
            if (self && self->mainModalInvite) self->mainModalInvite->CloseModal();
            engine::Log::Error(r.Message());
            MirelGUIStyle::ShowPopupError(popup);
        }
        if (self) Loading::CloseLoading(self->loadingPainel.get());
    });
}

// Reads the code from the current player at the time of the call, so it shows what the request has
// just stored. It also puts the copy button's label back.
void MainPainelInvite::ResetModal() {
    if (codeText && Player::current) codeText->text = Player::current->invited_code;
    if (copyButtonText) copyButtonText->text = Api(Ids::CopyCode);
}

void MainPainelInvite::SeeNotificationsButtonEvent() {
    if (mainModalInvite) mainModalInvite->SetPainel(kIndicationsPainel);
}

// With the identifier com.example.app the address ends in ?id=com.example.app.
std::string MainPainelInvite::StoreLink() {
    return InviteSettings::Instance().storeDetailsUrl + "?id=" + engine::Application::identifier;
}

// The order of the arguments is fixed for every translation: 0 is the product name, 1 the store
// link, 2 the code and 3 the short link. A text that fails to format comes back empty.
std::string MainPainelInvite::ShareText(int textId, const std::string& code, const std::string& shortLink) {
    return engine::Format(Api(textId), InviteSettings::Instance().productName, StoreLink(), code, shortLink)
        .value_or("");
}

void MainPainelInvite::CopyCodeButtonEvent() {
    if (copyButtonText) copyButtonText->text = Api(Ids::CodeCopied);
    StartRoutine(ShareRoutine(Share::Copy));
}

void MainPainelInvite::SendWhatsappBr() {
    StartRoutine(ShareRoutine(Share::Messenger));
}

engine::Routine MainPainelInvite::ShareRoutine(Share share) {
    auto player = Player::current;
    if (!player || !player->is_generated_code()) {
        engine::Log::Warning("Nothing to share: the player has no invite code yet.");
        co_return;
    }
    // Copied before the wait, so the shared text carries the code as it was at the press.
    const std::string code = player->invited_code;
    Loading::ShowLoading();
    // The overlay goes however the routine ends (the panel may be destroyed while it waits).
    struct CloseOverlay {
        ~CloseOverlay() { Loading::CloseLoading(); }
    } closeOverlay;
    auto shortLink = LinkManager::GenerateShortLinkAsync(LinkManager::InviteLinkGenerator(*player));
    co_await shortLink->task;
    // Without a short link the text still goes out, with an empty string in the link's place.
    const std::string text = ShareText(whastappMenssage, code, shortLink->link.value_or(""));
    if (share == Share::Copy) {
        engine::Clipboard::Set(text);
        co_return;
    }
    // Escaped because a raw ampersand or line break in the text would cut or break the query.
    engine::Application::OpenURL(InviteSettings::Instance().messengerUrl +
                                 "/send?text=" + engine::Uri::EscapeDataString(text));
    if (mainModalInvite) mainModalInvite->CloseModal();
}

} // namespace Kovalto::Invites
