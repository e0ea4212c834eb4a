/*
 * Draws one check-in day from the item's own fields. UpdateUI sets every part that depends on
 * award type or state in both directions, so it can be called again after the fields change.
 * Widgets that are not assigned are skipped.
 */
#include "src/rewards/CheckInItem.h"

#include "engine/GameObject.h"
#include "src/rewards/RewardsCommon.h"

#include <stdexcept>

namespace Kovalto::Rewards {

void CheckInItem::UpdateUI(bool isCurrentDay) {
    if (dayText) dayText->text = "Dia " + std::to_string(awardDay);
    switch (awardType) {
    case AwardType::Money:
        if (awardImage) awardImage->sprite = GetMoneySprite(awardValue);
        if (descriptionText) descriptionText->text = "Dinheiro";
        if (valueText) {
            // Shown again explicitly, because an earlier draw as Nothing may have hidden it.
            valueText->gameObject()->SetActive(true);
            valueText->text = "R$ " + MoneyText(awardValue);
        }
        break;
    case AwardType::Nothing:
        if (awardImage) awardImage->sprite = nothingSprite;
        if (descriptionText) descriptionText->text = "Check-In";
        if (valueText) valueText->gameObject()->SetActive(false);
        break;
    // Thrown after the day text is already written, so callers should check the type first, as
    // CheckInPopup::BuildSeries does.
    default: throw std::out_of_range("awardType");
    }
    if (checkInDone) {
        SetCheckmark();
    } else {
        if (canvasGroup) canvasGroup->alpha = 1;
        if (checkmarkImage) checkmarkImage->gameObject()->SetActive(false);
    }
    if (outlineImage) outlineImage->gameObject()->SetActive(isCurrentDay);
}

// Compares in Cents rather than as floats; both limits are inclusive, so 10 gives the low picture,
// 11 and 100 the medium one, and 101 the big one.
std::shared_ptr<engine::Sprite> CheckInItem::GetMoneySprite(float value) const {
    if (Cents(value) <= 10) return lowMoneySprite;
    if (Cents(value) <= 100) return mediumMoneySprite;
    return bigMoneySprite;
}

// Changes the look and leaves checkInDone alone; CheckInPopup also calls it directly after a
// successful check-in.
void CheckInItem::SetCheckmark() {
    if (canvasGroup) canvasGroup->alpha = 0.1f;
    if (checkmarkImage) checkmarkImage->gameObject()->SetActive(true);
}

void CheckInItem::Initialize(AwardType type, float value, int day, bool done, bool isCurrentDay) {
    awardType = type;
    awardValue = value;
    awardDay = day;
    checkInDone = !done; // stored negated, as this entry point always has
    UpdateUI(isCurrentDay);
}

void CheckInItem::RemapRefs(const engine::RefRemapper& remap) {
    remap(awardImage);
    remap(dayText);
    remap(descriptionText);
    remap(valueText);
    remap(canvasGroup);
    remap(checkmarkImage);
    remap(outlineImage);
}

} // namespace Kovalto::Rewards
