#pragma once
// The deep-link router: started once before the first scene, it takes every link the deep-link
// service delivers, hands its query to the receiver registered for the link's path and keeps the
// last parameters per path, so a receiver that subscribes later still gets them.
#include "src/invites/IDynamicLinkEventReceived.h"

#include <map>
#include <memory>
#include <string>

namespace Kovalto::Invites {

class DynamicLinkManager {
public:
    static std::map<std::string, std::shared_ptr<IDynamicLinkEventReceived>>&
    dictionaryLinkInterfaceActions();
    static std::map<std::string, LinkParams>& dictionaryBuffferLink();

    // Subscribes OnDynamicLink to the service's link-received event (once per process).
    static void Initialize();
    static void OnDynamicLink(const std::string& link);
    // A receiver already registered for the path is replaced, without replay.
    static void SubscribeEvent(const std::string& eventName,
                               std::shared_ptr<IDynamicLinkEventReceived> dynamicLinkEvent,
                               bool IsPlayBuffer);
    static bool isInitialized();
};

class DynamicLinksEvent {
public:
    static void Subscribe(std::shared_ptr<IDynamicLinkEventReceived> dynamicLinkEventReceived,
                          const std::string& eventName) {
        DynamicLinkManager::SubscribeEvent(eventName, std::move(dynamicLinkEventReceived), true);
    }
};

} // namespace Kovalto::Invites
