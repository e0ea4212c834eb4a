#pragma once
// One day of the check-in series: its award picture, day, description and value, done or not, and
// the outline of the current day.
#include "engine/Component.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "src/backend/BackendRecords.h"

#include <memory>

namespace Kovalto::Rewards {

using Networking::AwardType;

class CheckInItem : public engine::ComponentOf<CheckInItem> {
public:
    AwardType awardType = AwardType::Nothing;
    float awardValue = 0;
    int awardDay = 1;
    bool checkInDone = false;

    engine::Ref<engine::Image> awardImage;
    engine::Ref<engine::Text> dayText;
    engine::Ref<engine::Text> descriptionText;
    engine::Ref<engine::Text> valueText;
    engine::Ref<engine::CanvasGroup> canvasGroup;
    engine::Ref<engine::Image> checkmarkImage;
    engine::Ref<engine::Image> outlineImage;
    std::shared_ptr<engine::Sprite> nothingSprite, lowMoneySprite, mediumMoneySprite, bigMoneySprite;

    // Throws std::out_of_range naming "awardType" for a type it does not know.
    void UpdateUI(bool isCurrentDay);
    std::shared_ptr<engine::Sprite> GetMoneySprite(float value) const;
    void SetCheckmark();
    void Initialize(AwardType awardType, float awardValue, int awardDay, bool checkInDone, bool isCurrentDay);

    void RemapRefs(const engine::RefRemapper& remap) override;
};

} // namespace Kovalto::Rewards
