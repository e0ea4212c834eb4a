#pragma once
// The avatar picker: one image per avatar; pressing one stores its index for the signed-in player.
#include "engine/Component.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Image.h"
#include "src/accounts/AvatarScriptable.h"

#include <memory>
#include <vector>

namespace Kovalto::Accounts {

class SelectAvatar : public engine::ComponentOf<SelectAvatar> {
public:
    engine::Ref<engine::Animator> anim;
    std::shared_ptr<AvatarScriptable> avatarsScrip;
    std::vector<engine::Ref<engine::Image>> avatarIcon;

    void Start() override;
    void RemapRefs(const engine::RefRemapper& remap) override {
        remap(anim);
        remap.All(avatarIcon);
    }

    // Stores avatar `id` in the current client record (an index outside the list is refused).
    void SelectAvatarBtn(int id);
    void animClose();
};

// The player's avatar, refreshed every frame: the default picture (0) in a bluish tint, any
// other in white.
class UpdateAvatar : public engine::ComponentOf<UpdateAvatar> {
public:
    static constexpr engine::Color kDefaultTint{111 / 255.f, 144 / 255.f, 180 / 255.f, 1};

    std::shared_ptr<AvatarScriptable> avatarsScrip;
    engine::Ref<engine::Image> iconAvatar;

    void Update() override;
    void RemapRefs(const engine::RefRemapper& remap) override { remap(iconAvatar); }
};

} // namespace Kovalto::Accounts
