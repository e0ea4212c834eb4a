/*
 * Carries a received payload to the subscribed listeners through one shared event.
 * PushNotificationEventReceived starts a routine that first waits out the start scene if it is
 * active, and Raise then invokes the event. PushNoticationExtensions sits on top and remembers the
 * listener id bound to each reaction object, so an object can be removed by its pointer.
 */
#include "src/push/PushNotificationEventManager.h"

#include "engine/Reset.h"
#include "engine/Scene.h"
#include "src/core/AsyncStaticCoroutine.h"

namespace Kovalto::Notification {
namespace {

engine::Event<const PushData&>& PushNotificationEvent() {
    static engine::ResetStatic<engine::Event<const PushData&>> event;
    return event.Get();
}

// Reaction object to listener id. The pointers are not owned, so an object has to unsubscribe
// before it is destroyed.
std::map<IPushNotificationEvent*, int>& Bound() {
    static engine::ResetStatic<std::map<IPushNotificationEvent*, int>> bound;
    return bound.Get();
}

// With no active scene this is false, so delivery is not held back.
bool InStartScene() {
    auto* scene = engine::SceneManager::GetActiveScene();
    return scene && scene->buildIndex() == 0;
}

} // namespace

void PushNotificationEventManager::PushNotificationEventReceived(PushData data) {
    Core::Async::AsyncStaticCoroutine::StartAsyncCoroutine(StartEventBeforePreloadSceneLoaded(std::move(data)));
}

// The payload is taken by value because the routine outlives the call that started it.
engine::Routine PushNotificationEventManager::StartEventBeforePreloadSceneLoaded(PushData data) {
    if (InStartScene()) {
        auto leave = engine::WaitWhile([] { return InStartScene(); });
        co_await leave;
        engine::WaitForEndOfFrame endOfFrame;
        co_await endOfFrame;
        engine::WaitForSeconds delay(kDelayAfterStartScene);
        co_await delay;
    }
    Raise(data);
}

void PushNotificationEventManager::Raise(const PushData& data) {
    // Listeners are looked up after the wait: one that subscribes meanwhile still gets the
    // payload, but with none at this moment it is dropped, not queued.
    if (HasSubscribers()) PushNotificationEvent().Invoke(data);
}

int PushNotificationEventManager::Subscribe(PushNotificationDelegateEvent listener) {
    return PushNotificationEvent().AddListener(std::move(listener));
}

void PushNotificationEventManager::Unsubscribe(int id) {
    PushNotificationEvent().RemoveListener(id);
}

bool PushNotificationEventManager::HasSubscribers() {
    return PushNotificationEvent().ListenerCount() > 0;
}

void PushNoticationExtensions::Subscribe(IPushNotificationEvent* pushNotificationEvent) {
    if (!pushNotificationEvent) return;
    Unsubscribe(pushNotificationEvent);
    Bound()[pushNotificationEvent] = PushNotificationEventManager::Subscribe(
        [pushNotificationEvent](const PushData& data) { pushNotificationEvent->PushNotificationDataEventReceived(data); });
}

void PushNoticationExtensions::Unsubscribe(IPushNotificationEvent* pushNotificationEvent) {
    auto& bound = Bound();
    auto it = bound.find(pushNotificationEvent);
    if (it == bound.end()) return;
    PushNotificationEventManager::Unsubscribe(it->second);
    bound.erase(it);
}

} // namespace Kovalto::Notification
