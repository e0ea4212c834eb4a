#pragma once
// The reaction side of push messages: a payload (string keys to string values, as a data message
// carries them) and the objects that react to it. Reaction objects are settings assets listed in the
// game settings' "pushNotificationEventObjects", each entry naming its kind:
// {"kind": "MultiplierPointsPushNotificationEvent", "windowName": "MultiplierPointsModal"}.
#include "platform/push/IPushMessaging.h"

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace Kovalto::Notification {

using PushData = platform::PushData;

class IPushNotificationEvent {
public:
    virtual ~IPushNotificationEvent() = default;
    virtual void PushNotificationDataEventReceived(const PushData& data) = 0;
};

class PushNotificationEventObject : public IPushNotificationEvent {
public:
    void PushNotificationDataEventReceived(const PushData& data) override = 0;
    // A developer's sample payload fed to the object itself; nothing in the product calls it.
    virtual void SimulateNotification() = 0;

    using Factory = std::function<std::shared_ptr<PushNotificationEventObject>(const nlohmann::json&)>;
    static bool RegisterKind(const std::string& kind, Factory factory);
    // The object named by entry["kind"]; null (logged) for an unknown kind.
    static std::shared_ptr<PushNotificationEventObject> Create(const nlohmann::json& entry);
    // The game settings' reaction objects, in their order, built once per process.
    static const std::vector<std::shared_ptr<PushNotificationEventObject>>& Configured();
};

} // namespace Kovalto::Notification
