/*
 * Polls network reachability at a fixed interval and raises an event when the state changes. The
 * timer, flag and event sit in one static Shared behind the accessors, and just the registered
 * instance advances them.
 */
#include "src/backend/CheckConnectionInternet.h"

#include "engine/Application.h"
#include "engine/Reset.h"
#include "engine/Time.h"

namespace Kovalto::Networking {

namespace {
struct Shared {
    float currentTime = 0;
    bool isConnection = false;
    engine::Event<bool> event;
};
Shared& S() {
    static engine::ResetStatic<Shared> shared;
    return shared.Get();
}
} // namespace

float& CheckConnectionInternet::currentTime() { return S().currentTime; }
bool& CheckConnectionInternet::isConnection() { return S().isConnection; }
engine::Event<bool>& CheckConnectionInternet::checkConnectionEvent() { return S().event; }

void CheckConnectionInternet::Awake() { StartSingleton(this); }

void CheckConnectionInternet::Update() {
    if (Instance() != this) return; // a second instance waits for its destruction
    auto& s = S();
    // Unscaled time keeps the polling going while game time is slowed or paused.
    s.currentTime += engine::Time::unscaledDeltaTime;
    if (s.currentTime < kCheckInterval) return;
    // The overshoot is dropped: with an interval of 5, reaching 5.02 restarts from 0, not 0.02.
    s.currentTime = 0;
    auto state = engine::Application::internetReachability != engine::NetworkReachability::NotReachable
                     ? StateConection::InternetConnected
                     : StateConection::NoInternetConnected;
    // Written before the event, so handlers that read isConnection() see the new value.
    s.isConnection = state == StateConection::InternetConnected;
    if (state != stateConection) {
        stateConection = state;
        s.event.Invoke(s.isConnection);
    }
}

} // namespace Kovalto::Networking
