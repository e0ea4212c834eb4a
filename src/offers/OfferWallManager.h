#pragma once
// The offerwall window ("OfferWallModal"): each time it is shown it lists the backend's campaigns
// the player has not completed. A tap opens the campaign's link tagged "OFFERWALL"; a campaign
// paid by postback is credited by the backend, any other is recorded as completed and then booked
// once under "offerwall_" + id.
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "src/backend/BackendRecords.h"
#include "src/core/Table.h"
#include "src/database/OfferWallData.h"
#include "src/database/ServerResultBase.h"
#include "src/storage/EncryptObject.h"

#include <functional>
#include <memory>
#include <string>

namespace Kovalto {

class OfferWallManager : public engine::ComponentOf<OfferWallManager> {
public:
    static constexpr const char* kWindowName = "OfferWallModal";
    static constexpr const char* kCampaignPrefix = "OFFERWALL";
    static constexpr double kPostbackCloseDelay = 0.2;
    static constexpr double kPaidCloseDelay = 0.1;

    std::string popupName;
    engine::Ref<Table> table;
    engine::Ref<engine::RectTransform> painel;
    engine::Ref<engine::GameObject> notOffersShowObject;
    engine::Ref<engine::GameObject> offersShowObject;
    int titleSize = 35;
    int descriptionSize = 20;
    std::string descriptionColor = "000000FF";
    std::string tittleColor = "000000FF";

    void OnEnable() override;
    // Marks the campaign done for the player.
    static void SendCampingComplete(const Networking::Campaign& campaign,
                                    std::function<void(const DataBase::ServerResultBase&)> callBack);
    void RemapRefs(const engine::RefRemapper& remap) override {
        remap(table);
        remap(painel);
        remap(notOffersShowObject);
        remap(offersShowObject);
    }

private:
    void Show(const Networking::OfferWall& offerWall);
    void AddRow(const Networking::Campaign& campaign);
    void Tap(std::shared_ptr<EncryptObject<DataBase::OfferWallData>> held, engine::Ref<engine::Button> button);
    static void CloseLater(double seconds);
    bool _paying = false;
};

} // namespace Kovalto
