/*
 * Fills the picker's images from the avatar list, stores the player's choice and shows it
 * elsewhere. The two components meet only in the current client record: SelectAvatarBtn writes the
 * index and UpdateAvatar reads it every frame.
 */
#include "src/accounts/SelectAvatar.h"

#include "engine/Log.h"
#include "src/database/Client_Model.h"

namespace Kovalto::Accounts {

void SelectAvatar::Start() {
    if (!avatarsScrip) return;
    // Stops at the shorter list: 8 avatars and 6 images fill 6.
    for (size_t i = 0; i < avatarsScrip->avatars.size() && i < avatarIcon.size(); ++i)
        if (auto* icon = avatarIcon[i].get()) icon->sprite = avatarsScrip->avatars[i];
}

void SelectAvatar::SelectAvatarBtn(int id) {
    if (!avatarsScrip || id < 0 || static_cast<size_t>(id) >= avatarsScrip->avatars.size()) {
        engine::Log::Warning("There is no avatar " + std::to_string(id) + ".");
        return;
    }
    auto client = DataBase::Client_Model::current;
    if (!client) {
        engine::Log::Warning("SelectAvatar: no player signed in.");
        return;
    }
    client->SetIdPhotoAvatarDB(id);
}

void SelectAvatar::animClose() {
    if (auto* a = anim.get()) a->SetTrigger("close");
}

void UpdateAvatar::Update() {
    auto* icon = iconAvatar.get();
    auto client = DataBase::Client_Model::current;
    if (!icon || !avatarsScrip) return;
    // With nobody signed in, index 0 gives the default picture and its tint.
    const int index = client ? client->id_photo_avatar : 0;
    icon->sprite = avatarsScrip->At(index);
    icon->color = index != 0 ? engine::Color::white() : kDefaultTint;
}

} // namespace Kovalto::Accounts
