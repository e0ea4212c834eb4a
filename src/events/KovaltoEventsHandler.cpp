/*
 * Joins the event hub to the analytics listeners. Initialize fills the listener list from the game
 * settings and subscribes one forwarder per hub event it covers; a raised event then runs through
 * its forwarder to SetEvent, which calls the listeners one by one through Deliver. The list and
 * the initialized flag sit together in one State, so both go when it is reset.
 */
#include "src/events/KovaltoEventsHandler.h"

#include "engine/Log.h"
#include "engine/Reset.h"
#include "src/core/GameSettings.h"
#include "src/core/OnPreloadAttribute.h"
#include "src/database/User.h"
#include "src/events/KovaltoEvents.h"
#include "src/events/MirelEventType.h"

namespace Kovalto {
namespace {

struct State {
    std::vector<std::shared_ptr<IEventHandler>> listeners;
    bool initialized = false;
};

State& GetState() {
    static engine::ResetStatic<State> state;
    return state.Get();
}

// Runs one listener; what it throws is logged and goes no further.
template <class F>
void Deliver(const std::shared_ptr<IEventHandler>& listener, const std::string& eventName, F&& send) {
    try {
        send(*listener);
    } catch (const std::exception& e) {
        engine::Log::Exception("Analytics listener failed on " + eventName + ": " + e.what());
    } catch (...) {
        engine::Log::Exception("Analytics listener failed on " + eventName);
    }
}

template <class Payload> void Forward(HubEvent<Payload>& event, MirelEventType type) {
    // The name is copied into the closure as a std::string, so the forwarder needs nothing from
    // Forward's own frame after it returns. The id from Subscribe is dropped: forwarders stay
    // until the hub event is cleared.
    event.Subscribe([name = std::string(MirelEventTypeName(type))](const std::shared_ptr<Payload>& payload) {
        // The upcast needs Payload's full type, which is why User.h is included here. A null
        // payload stays null through it, so a logout with nobody signed in ends at SetEvent's
        // first check.
        KovaltoEventsHandler::SetEvent(name, static_cast<ICustomerParameters*>(payload.get()));
    });
}

} // namespace

void KovaltoEventsHandler::AddEventListener(std::shared_ptr<IEventHandler> eventHandler) {
    GetState().listeners.push_back(std::move(eventHandler));
}

const std::vector<std::shared_ptr<IEventHandler>>& KovaltoEventsHandler::Listeners() {
    return GetState().listeners;
}

void KovaltoEventsHandler::SetEvent(const std::string& eventName, ICustomerParameters* customerParameters) {
    if (!customerParameters) return;
    // A copy: a listener may add another while it runs.
    auto listeners = GetState().listeners;
    // The listeners all get the same payload pointer, borrowed from the raiser for the length of
    // the call, so one that needs it later must copy the data.
    for (auto& listener : listeners)
        Deliver(listener, eventName, [&](IEventHandler& l) { l.SetEvent(eventName, customerParameters); });
}

void KovaltoEventsHandler::SetEvent(const std::string& eventName,
                                    const CustomerParameters* customerParametersData) {
    // Only a null map stops here; an empty one is still delivered.
    if (!customerParametersData) return;
    auto listeners = GetState().listeners;
    for (auto& listener : listeners)
        Deliver(listener, eventName,
                [&](IEventHandler& l) { l.SetEvent(eventName, customerParametersData); });
}

void KovaltoEventsHandler::SetEvent(const std::string& eventName) {
    auto listeners = GetState().listeners;
    for (auto& listener : listeners)
        Deliver(listener, eventName, [&](IEventHandler& l) { l.SetEvent(eventName); });
}

void KovaltoEventsHandler::Initialize() {
    auto& state = GetState();
    if (state.initialized) return;
    // Set before the work, so a repeated call, or one made from inside it, cannot add the handlers
    // or forwarders twice.
    state.initialized = true;
    engine::Log::Info("Initialize Kovalto Events Handler");
    for (auto& handler : GameSettings::Instance().eventsHandler)
        AddEventListener(handler);
    Forward(KovaltoEvents::OnLoginEvent, MirelEventType::loginUser);
    Forward(KovaltoEvents::OnLogoutEvent, MirelEventType::logoutUser);
    Forward(KovaltoEvents::OnLevelStarted, MirelEventType::levelStarted);
    Forward(KovaltoEvents::OnLevelQuit, MirelEventType::levelQuit);
    Forward(KovaltoEvents::OnLevelFinished, MirelEventType::levelFinished);
    Forward(KovaltoEvents::OnBoosterActivated, MirelEventType::boosterActivated);
    Forward(KovaltoEvents::OnRewardedVideoWatched, MirelEventType::rewardedVideoWatched);
    Forward(KovaltoEvents::OnExchangeIndicationsForMoney, MirelEventType::exchangeIndicationsForMoney);
    Forward(KovaltoEvents::OnExchangePointsForMoney, MirelEventType::exchangePointsForMoney);
}

MIREL_PRELOAD_VOID(-101, "Kovalto.KovaltoEventsHandler", "Initialize",
                   [] { KovaltoEventsHandler::Initialize(); });

} // namespace Kovalto
