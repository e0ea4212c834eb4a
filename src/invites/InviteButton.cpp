/*
 * Sets the button's visibility once, at start; a registration made later is not picked up here.
 */
#include "src/invites/InviteButton.h"

#include "engine/GameObject.h"
#include "src/storage/MirelData.h"

namespace Kovalto::Invites {

void InviteButton::Start() {
    gameObject()->SetActive(Data::MirelData::IsRegister());
}

} // namespace Kovalto::Invites
