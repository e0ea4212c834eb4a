#pragma once
// The Play button: signs a newcomer in anonymously, tells anonymous players once that they play
// without an account, then runs what the scene wants Play to do.
#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/ui/Text.h"
#include "src/localization/StringID.h"

#include <string>

namespace Kovalto::Accounts {

class AuthByPlay : public engine::ComponentOf<AuthByPlay> {
public:
    static constexpr const char* kShowedMessageAnonymous = "isShowedMessageAnonymous";

    std::string popupName;
    engine::Ref<engine::Text> text;
    LocalizeLanguage::StringID buttonTextIsLogin;
    LocalizeLanguage::StringID buttonTextNotLogin;
    LocalizeLanguage::StringID popupMessage;
    engine::Event<> playButtonEvent;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void RemapRefs(const engine::RefRemapper& remap) override { remap(text); }

    void PlayButtonEvent();
    void Logout();
    void RefreshLabel();

private:
    void LoginComplete();
    int _loginSub = 0;
    int _logoutSub = 0;
};

} // namespace Kovalto::Accounts
