#pragma once
// The sign-in menu's windows: the login and registration windows switched by the animator, and the
// panel a signed-in e-mail player sees instead ("Bem-vindo, {0}\n\n{1}").
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace Kovalto::Accounts {

class LoginManager : public engine::ComponentOf<LoginManager> {
public:
    engine::Ref<engine::Animator> animator;
    int idWindow = 1; // 1: login window, 0: registration window
    engine::Ref<engine::Text> userInfoText;
    engine::Ref<engine::GameObject> loginPainel;
    engine::Ref<engine::GameObject> userStatusPainel;
    // What the animator's states show: the login and the registration window (may be absent).
    engine::Ref<engine::GameObject> loginWindow;
    engine::Ref<engine::GameObject> registerWindow;
    // Buttons that switch windows (optional), bound when the component wakes.
    engine::Ref<engine::Button> registerWindowButton;
    engine::Ref<engine::Button> loginWindowButton;

    void Awake() override;

    void Start() override;
    void OnDestroy() override;
    void RemapRefs(const engine::RefRemapper& remap) override;

    void Login();
    void Register();
    void CloseMenuPainel();
    // Shows the panel that fits who is signed in.
    void ApplyState();

private:
    void ShowWindow();
    int _registerListener = 0, _loginListener = 0;
    int _loginSub = 0;
    int _logoutSub = 0;
    bool _subscribed = false;
};

} // namespace Kovalto::Accounts
