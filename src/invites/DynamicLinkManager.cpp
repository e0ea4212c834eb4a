/*
 * Receives deep links and routes them by path. Initialize subscribes OnDynamicLink to the platform
 * service; each link then goes to the receiver registered under its path, and its parameters are
 * stored in the buffer. SubscribeEvent can replay that buffer, so a receiver that registers after
 * the link arrived still gets it.
 */
#include "src/invites/DynamicLinkManager.h"

#include "engine/Application.h"
#include "engine/Log.h"
#include "engine/Reset.h"
#include "platform/Services.h"
#include "src/core/UriExtensions.h"

namespace Kovalto::Invites {
namespace {

struct State {
    std::map<std::string, std::shared_ptr<IDynamicLinkEventReceived>> receivers;
    std::map<std::string, LinkParams> buffer;
    std::weak_ptr<platform::IDeepLinkService> service;
    int subscription = 0;
    bool initialized = false;
};

// Registers the reset hook on first use. The hook unsubscribes before it clears the state, since
// clearing loses the service and the subscription id, and it clears registered so the next use
// adds the hook again.
State& S() {
    static State state;
    static bool registered = false;
    if (!registered) {
        registered = true;
        engine::ResetHooks::Add([] {
            if (auto service = state.service.lock(); service && state.subscription)
                service->UnsubscribeLinkReceived(state.subscription);
            state = State{};
            registered = false;
        });
    }
    return state;
}

} // namespace

std::map<std::string, std::shared_ptr<IDynamicLinkEventReceived>>&
DynamicLinkManager::dictionaryLinkInterfaceActions() {
    return S().receivers;
}

std::map<std::string, LinkParams>& DynamicLinkManager::dictionaryBuffferLink() {
    return S().buffer;
}

bool DynamicLinkManager::isInitialized() {
    return S().initialized;
}

void DynamicLinkManager::Initialize() {
    auto& s = S();
    if (s.initialized) return;
    auto service = platform::Services::DeepLinks();
    if (!service) {
        engine::Log::Warning("No deep-link service: links will not be received.");
        // initialized stays false here, so a later call tries again.
        return;
    }
    s.initialized = true;
    s.service = service;
    s.subscription = service->SubscribeLinkReceived([](const std::string& link) { OnDynamicLink(link); });
}

void DynamicLinkManager::OnDynamicLink(const std::string& link) {
    engine::Log::Info("Received dynamic link " + link);
    const std::string path = Networking::UriExtensions::AbsolutePath(link);
    const LinkParams params = Networking::UriExtensions::GetParms(link);
    auto& s = S();
    // Copied first: a receiver may subscribe another one while it runs.
    if (auto it = s.receivers.find(path); it != s.receivers.end()) {
        // This shared_ptr keeps the running receiver alive even if it replaces its own map entry.
        auto receiver = it->second;
        if (receiver) receiver->StartEvent(params);
    }
    // One entry per path: a second link to the same path overwrites the first. It is stored even
    // when a receiver has just handled it.
    S().buffer[path] = params;
    if (engine::Application::platform == "Android") {
        if (auto service = platform::Services::DeepLinks()) {
            service->RemoveIntentExtra(platform::IDeepLinkService::kLinkDataExtra);
            service->RemoveIntentExtra(platform::IDeepLinkService::kReferralBundleExtra);
        }
    }
}

void DynamicLinkManager::SubscribeEvent(const std::string& eventName,
                                        std::shared_ptr<IDynamicLinkEventReceived> dynamicLinkEvent,
                                        bool IsPlayBuffer) {
    auto& s = S();
    if (auto it = s.receivers.find(eventName); it != s.receivers.end()) {
        // A replacement takes over the path without a replay; the buffer is played only to the
        // first receiver of a path.
        it->second = std::move(dynamicLinkEvent);
        return;
    }
    s.receivers[eventName] = dynamicLinkEvent;
    if (!IsPlayBuffer || !dynamicLinkEvent) return;
    if (auto it = s.buffer.find(eventName); it != s.buffer.end()) {
        LinkParams params = it->second;
        dynamicLinkEvent->StartEvent(params);
    }
}

} // namespace Kovalto::Invites
