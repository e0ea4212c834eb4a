#pragma once
namespace engine {
class GameObject;
}

namespace Kovalto::Content {
// Windows of tag "API" for e-mail accounts: the sign-in menu ("MenuPainelLogin": the signed-in
// panel, the login window and the registration window) and the password reset
// ("ForgotPasswordWindow").
engine::GameObject* BuildMenuPainelLogin(engine::GameObject* parent);
engine::GameObject* BuildForgotPasswordWindow(engine::GameObject* parent);
void RegisterAccountWindows();

inline constexpr const char* kMenuPainelLogin = "MenuPainelLogin";
inline constexpr const char* kForgotPasswordWindow = "ForgotPasswordWindow";
} // namespace Kovalto::Content
