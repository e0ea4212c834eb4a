#pragma once
// Loads a remote picture into the image on its own object, showing a spinner meanwhile.
#include "engine/Component.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Geometry.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"

#include <memory>
#include <string>

namespace Kovalto::Networking {

class ChargeImage : public engine::ComponentOf<ChargeImage> {
public:
    engine::Ref<engine::Animator> loadAnimation;
    std::shared_ptr<engine::Sprite> spinImage;
    engine::Ref<engine::Image> image;

    void Awake() override;
    void LoadImage(const std::string& url);
    void RemapRefs(const engine::RefRemapper& map) override;

private:
    void SetRotation(const engine::Quaternion& rotation);
    engine::Quaternion _savedRotation = engine::Quaternion::identity();
};

} // namespace Kovalto::Networking
