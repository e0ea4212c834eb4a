#pragma once
// The home screen's invite button: shown only on devices registered with the backend.
#include "engine/Component.h"

namespace Kovalto::Invites {

class InviteButton : public engine::ComponentOf<InviteButton> {
public:
    void Start() override;
};

} // namespace Kovalto::Invites
