#pragma once
// The process's push reaction hub: it hands every delivered payload to the game settings' reaction
// objects in their order, asks for the registration token (logged) and then for the notification
// permission. It also feeds the data messages the push service receives into the delivery entry
// point. One instance per process, kept across scenes; a duplicate destroys itself unsubscribed.
#include "engine/Routine.h"
#include "src/core/Singleton.h"
#include "src/push/PushNotificationEvent.h"

namespace Kovalto::Notification {

class MirelNotificationManager : public Singleton::SingletonDontDestroyOnLoad<MirelNotificationManager>,
                                 public IPushNotificationEvent {
public:
    void Awake() override;
    void OnDestroy() override;
    void PushNotificationDataEventReceived(const PushData& data) override;

    void GetTokenAsync();
    void AskRequst();

private:
    static engine::Routine GetTokenRoutine(engine::Ref<MirelNotificationManager> self);
    static void WireIncomingMessages();
    bool _subscribed = false;
};

} // namespace Kovalto::Notification
