#include "src/push/MirelNotificationManager.h"

#include "engine/Log.h"
#include "platform/Services.h"
#include "src/core/AsyncStaticCoroutine.h"
#include "src/push/PushNotificationEventManager.h"

namespace Kovalto::Notification {

void MirelNotificationManager::Awake() {
    if (!StartSingleton(this)) return;
    PushNoticationExtensions::Subscribe(this);
    _subscribed = true;
    WireIncomingMessages();
    GetTokenAsync();
}

void MirelNotificationManager::OnDestroy() {
    if (!_subscribed) return;
    PushNoticationExtensions::Unsubscribe(this);
    _subscribed = false;
}

void MirelNotificationManager::WireIncomingMessages() {
    // Once per service: the service outlives app restarts, and the entry point is static, so the
    // connection never needs to be undone (a payload with no reaction subscribed does nothing).
    static std::weak_ptr<platform::IPushMessaging> wired;
    auto push = platform::Services::Push();
    if (!push || wired.lock() == push) return;
    wired = push;
    push->MessageReceived().AddListener(
        [](const PushData& data) { PushNotificationEventManager::PushNotificationEventReceived(data); });
}

void MirelNotificationManager::PushNotificationDataEventReceived(const PushData& data) {
    // A copy: a reaction may change the configuration it is listed in.
    auto objects = PushNotificationEventObject::Configured();
    for (auto& object : objects) object->PushNotificationDataEventReceived(data);
}

void MirelNotificationManager::GetTokenAsync() {
    Core::Async::AsyncStaticCoroutine::StartAsyncCoroutine(
        GetTokenRoutine(engine::Ref<MirelNotificationManager>(this)));
}

engine::Routine MirelNotificationManager::GetTokenRoutine(engine::Ref<MirelNotificationManager> self) {
    auto push = platform::Services::Push();
    if (!push) {
        engine::Log::Warning("Push messaging is not available: no token, no permission request.");
        co_return;
    }
    auto op = push->GetTokenAsync();
    co_await op->task;
    // A failed request ends here, as an error of this routine; the permission waits for the next start.
    if (!op->task->IsCompletedSuccessfully())
        throw std::runtime_error("GET TOKEN ASYNC failed: " + op->task->error());
    engine::Log::Info("GET TOKEN ASYNC " + op->result);
    if (self) self->AskRequst();
}

void MirelNotificationManager::AskRequst() {
    auto permissions = platform::Services::Permissions();
    if (!permissions) return;
    const std::string name = platform::IPermissions::kPostNotifications;
    if (permissions->HasUserAuthorizedPermission(name)) {
        engine::Log::Info("Permission granted!!!");
        return;
    }
    platform::PermissionCallbacks callbacks;
    callbacks.PermissionDenied = [](const std::string& p) {
        engine::Log::Info(p + " PermissionCallbacks_PermissionDenied");
    };
    callbacks.PermissionGranted = [](const std::string& p) {
        engine::Log::Info(p + " PermissionCallbacks_PermissionGranted");
    };
    callbacks.PermissionDeniedAndDontAskAgain = [](const std::string& p) {
        engine::Log::Info(p + " PermissionDeniedAndDontAskAgain");
    };
    permissions->RequestUserPermission(name, std::move(callbacks));
}

} // namespace Kovalto::Notification
