/*
 * Lists the player's open campaigns in a table and pays the tapped one. OnEnable requests the
 * campaigns, Show rebuilds the table and AddRow gives a row its texts, image and tap listener. Tap
 * opens the link and then either leaves the credit to the backend or goes through
 * SendCampingComplete, which books points and record together. The replies may come after the
 * window is gone, so the callbacks hold checked references and close the window by name through a
 * static routine.
 */
#include "src/offers/OfferWallManager.h"

#include "engine/Application.h"
#include "engine/Log.h"
#include "engine/Routine.h"
#include "engine/text/NumberFormat.h"
#include "src/backend/ChargeImage.h"
#include "src/core/AsyncStaticCoroutine.h"
#include "src/core/MirelUtility.h"
#include "src/database/DB_Controller.h"
#include "src/database/Player.h"
#include "src/database/SavePoints.h"
#include "src/ui/Loading.h"
#include "src/ui/MirelGUIStyle.h"
#include "src/ui/WindowManager.h"

namespace Kovalto {
namespace {

using DataBase::DB_Controller;
using DataBase::Player;

std::string Styled(const std::string& colour, int size, const std::string& text) {
    return "<color=#" + colour + "><size=" + std::to_string(size) + ">" + text + "</size></color>";
}

// Knows the window by name alone, so it can finish after the manager that started it has gone.
engine::Routine CloseAfter(double seconds) {
    engine::WaitForSeconds wait(seconds);
    co_await wait;
    Manager::WindowManager::CloseWindow(OfferWallManager::kWindowName);
}

} // namespace

void OfferWallManager::OnEnable() {
    auto schema = DB_Controller::dbSchema;
    if (!schema || !Player::current) return;
    Loading::ShowLoading(painel.get());
    // The overlay and popup name are captured apart from the manager, so the reply can take the
    // overlay down and show the error without it; the rows are filled in if the manager still
    // exists.
    engine::Ref<OfferWallManager> self(this);
    engine::Ref<engine::RectTransform> overlay = painel;
    schema->GetOfferWall(Player::current->id, [self, overlay, popup = popupName](
                                                  const DataBase::ServerResult<Networking::OfferWall>& r) {
        Loading::CloseLoading(overlay.get());
        if (!r.isSuccess) {
            engine::Log::Error("The offerwall could not be read: " + r.Message());
            Manager::WindowManager::CloseWindow(kWindowName);
            MirelGUIStyle::ShowPopupError(popup);
            return;
        }
        if (self) self->Show(r.result);
    });
}

void OfferWallManager::Show(const Networking::OfferWall& offerWall) {
    bool none = offerWall.campaigns.empty();
    if (notOffersShowObject) notOffersShowObject->SetActive(none);
    if (offersShowObject) offersShowObject->SetActive(!none);
    // The window can be enabled repeatedly, so old rows go first; otherwise the campaigns would be
    // listed twice.
    if (table) table->RemoveAll();
    for (auto& campaign : offerWall.campaigns) AddRow(campaign);
}

void OfferWallManager::AddRow(const Networking::Campaign& campaign) {
    if (!table) return;
    Row* row = table->AddRow();
    if (!row) return;
    // Named after its campaign, so it can be found (and pressed) by title.
    row->gameObject()->name = campaign.title;
    // Kept encrypted until it is paid, so its points cannot be changed in memory meanwhile.
    auto held = std::make_shared<EncryptObject<DataBase::OfferWallData>>(DataBase::OfferWallData(campaign));
    row->SetRowText(0, Styled(tittleColor, titleSize, campaign.title) + "\n" +
                           Styled(descriptionColor, descriptionSize, campaign.description));
    // At least two digits: 5 points read "+05" and 150 read "+150".
    row->SetRowText(1, "+" + engine::ToString(static_cast<int64_t>(campaign.points), "00"));
    if (auto* image = row->images.empty() ? nullptr : row->GetImage(0))
        if (auto* loader = image->gameObject()->GetComponent<Networking::ChargeImage>()) loader->LoadImage(campaign.path_img);
    auto* button = row->gameObject()->GetComponent<engine::Button>();
    if (!button) return;
    engine::Ref<OfferWallManager> self(this);
    engine::Ref<engine::Button> buttonRef(button);
    // The listener shares ownership of the encrypted record, which keeps it alive as long as the
    // row can be tapped.
    button->onClick.AddListener([self, held, buttonRef] {
        if (self) self->Tap(held, buttonRef);
    });
}

void OfferWallManager::Tap(std::shared_ptr<EncryptObject<DataBase::OfferWallData>> held,
                           engine::Ref<engine::Button> button) {
    // One flag serves the whole table: while a campaign is being recorded, taps on the other rows
    // are ignored too, before their links open.
    if (_paying) return;
    Networking::Campaign campaign = held->GetEncryptedObject().campaing;
    engine::Log::Info("CAMPAIGN LINK::: " + campaign.link);
    engine::Application::OpenURL(MirelUtility::ModifyRequestUrl(campaign.link, kCampaignPrefix));
    if (campaign.postback) {
        // The backend credits it when the partner calls back.
        CloseLater(kPostbackCloseDelay);
        return;
    }
    // Set before the request goes out, so the callback clears it last even if the answer comes at
    // once.
    _paying = true;
    if (button) button->interactable = false;
    Loading::ShowLoading(painel.get());
    engine::Ref<OfferWallManager> self(this);
    engine::Ref<engine::RectTransform> overlay = painel;
    // Both outcomes lift the overlay, clear the flag and close the window. After a success the
    // button stays disabled, so the paid row cannot be tapped again in the meantime.
    SendCampingComplete(campaign, [self, button, overlay](const DataBase::ServerResultBase& r) {
        if (!r.isSuccess) {
            engine::Log::Error("The campaign was not recorded: " + r.Message());
            // Not recorded, not paid: it can be tried again.
            if (button) button->interactable = true;
        }
        Loading::CloseLoading(overlay.get());
        if (self) self->_paying = false;
        CloseLater(kPaidCloseDelay);
    });
}

// Tries a combined update of points and record first and falls back to the record alone. Without a
// player it fails at once through callBack, which may be empty.
void OfferWallManager::SendCampingComplete(const Networking::Campaign& campaign,
                                           std::function<void(const DataBase::ServerResultBase&)> callBack) {
    auto player = Player::current;
    if (!player) {
        if (callBack) callBack(DataBase::ServerResultBase(DataBase::ServerResultBase::Error("No player."), false));
        return;
    }
    // The campaign's record lands in the update that books its points.
    auto schema = DataBase::DB_Controller::dbSchema;
    auto writes =
        schema ? schema->OfferwallWrites(player->id, campaign) : std::map<std::string, nlohmann::json>{};
    // There are no writes without a schema, and then the points are not booked here.
    if (!writes.empty()) {
        DataBase::SaveOfferwallPointsData save(campaign);
        DataBase::SavePointsData points = save.SavePoints();
        const std::string key = points.type_gain;
        // A weak pointer, so a pending reply does not keep the player alive after it has been
        // replaced.
        std::weak_ptr<Player> weak = player;
        if (player->SetPointsDB(points._points, key, points.desc, std::move(writes),
                                [weak, key, callBack](const DataBase::ServerResultBase& r) {
                                    // SetPointsDB accepted the booking but the server then refused
                                    // it, so it is undone under the same gain key before callBack
                                    // hears of the failure.
                                    if (!r.isSuccess)
                                        if (auto p = weak.lock()) p->UndoRefusedBooking(key);
                                    if (callBack) callBack(r);
                                }))
            return;
        // Refused (its gain key is already booked): the record alone, so the campaign shows as done.
    }
    // Reached with no writes or after a refused booking. The lambda above captured its own copy of
    // callBack, so moving the original here is still valid.
    player->SetOfferwallDB(campaign, std::move(callBack));
}

void OfferWallManager::CloseLater(double seconds) {
    Core::Async::AsyncStaticCoroutine::StartAsyncCoroutine(CloseAfter(seconds));
}

} // namespace Kovalto
