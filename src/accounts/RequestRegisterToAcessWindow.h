#pragma once
// Bound to features reserved to registered players: offers the sign-in menu.
#include "engine/Component.h"
#include "src/localization/LocalizeTag.h"

#include <string>

namespace Kovalto::Accounts {

class RequestRegisterToAcessWindow : public engine::ComponentOf<RequestRegisterToAcessWindow> {
public:
    static constexpr const char* kLoginWindow = "MenuPainelLogin";
    std::string popupName;
    Tag::LocalizeTag tag = Tag::LocalizeTag("API");

    void IsAnonymousEvent();
};

} // namespace Kovalto::Accounts
