/*
 * Shows a spinner sprite and its animation while a picture is requested, then swaps in the result.
 * LoadImage sets up the waiting state and its callback takes it down again.
 */
#include "src/backend/ChargeImage.h"

#include "engine/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "src/backend/ServerRequests.h"

namespace Kovalto::Networking {

void ChargeImage::Awake() { image = GetComponent<engine::Image>(); }

void ChargeImage::RemapRefs(const engine::RefRemapper& map) {
    map(loadAnimation);
    map(image);
}

void ChargeImage::SetRotation(const engine::Quaternion& rotation) {
    if (auto* rect = GetComponent<engine::RectTransform>()) rect->localRotation = rotation;
}

void ChargeImage::LoadImage(const std::string& url) {
    // Taken before the animation plays, so the callback can undo any turn the animation leaves on
    // the rect and the picture appears at its original angle.
    if (auto* rect = GetComponent<engine::RectTransform>()) _savedRotation = rect->localRotation;
    if (auto* animation = loadAnimation.get()) {
        animation->SetEnabled(true);
        animation->Play("Load");
    }
    // The spinner goes into the same Image that later receives the picture, replacing any earlier
    // one at once.
    if (auto* target = image.get()) target->sprite = spinImage;
    // The routine belongs to this component, so the callback never outlives it.
    StartRoutine(ServerRequests::SpriteRequestURL(url, [this](std::shared_ptr<engine::Sprite> sprite) {
        if (auto* target = image.get()) target->sprite = std::move(sprite);
        SetRotation(_savedRotation);
        if (auto* animation = loadAnimation.get()) animation->SetEnabled(false);
    }));
}

} // namespace Kovalto::Networking
