#pragma once
namespace engine {
class GameObject;
}

namespace Kovalto::Content {
// Windows of tag "API" for the backend registration: the form ("RegisterUserForm"), the resend
// screen with its cooldown ("ResendRegisterWindow") and the notice for unregistered devices
// ("WarningRegisterModal").
engine::GameObject* BuildRegisterUserForm(engine::GameObject* parent);
engine::GameObject* BuildResendRegisterWindow(engine::GameObject* parent);
engine::GameObject* BuildWarningRegisterModal(engine::GameObject* parent);
} // namespace Kovalto::Content
