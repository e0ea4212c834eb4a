#pragma once
// The entry point of received push payloads. Delivery waits while the start-up scene is active, so
// that reactions (which open windows) happen on a real screen: a payload that arrives there is
// raised two seconds after the next scene has become active; anywhere else in the same frame.
#include "engine/Event.h"
#include "engine/Routine.h"
#include "src/push/PushNotificationEvent.h"

#include <map>

namespace Kovalto::Notification {

using PushNotificationDelegateEvent = std::function<void(const PushData&)>;

class PushNotificationEventManager {
public:
    static constexpr double kDelayAfterStartScene = 2.0;

    // Starts the delivery routine on the static host and returns at once.
    static void PushNotificationEventReceived(PushData data);
    static int Subscribe(PushNotificationDelegateEvent listener);
    static void Unsubscribe(int id);
    static bool HasSubscribers();

private:
    static engine::Routine StartEventBeforePreloadSceneLoaded(PushData data);
    static void Raise(const PushData& data);
};

// Subscription of reaction objects by object: subscribing an object twice keeps one delegate, and
// unsubscribing removes the one bound to that object.
class PushNoticationExtensions {
public:
    static void Subscribe(IPushNotificationEvent* pushNotificationEvent);
    static void Unsubscribe(IPushNotificationEvent* pushNotificationEvent);
};

} // namespace Kovalto::Notification
