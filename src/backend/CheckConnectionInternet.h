#pragma once
// The connectivity watcher: one instance kept across scenes checks the platform's reachability
// every 3 seconds of real time and raises checkConnectionEvent on the first check and on changes.
#include "engine/Event.h"
#include "src/core/Singleton.h"

namespace Kovalto::Networking {

enum class StateConection { None = 0, NoInternetConnected = 1, InternetConnected = 2 };

class CheckConnectionInternet : public Kovalto::Singleton::SingletonDontDestroyOnLoad<CheckConnectionInternet> {
public:
    static constexpr float kCheckInterval = 3.0f;

    // Process-wide: seconds since the last check, the last known reachability, its change event.
    static float& currentTime();
    static bool& isConnection();
    static engine::Event<bool>& checkConnectionEvent();

    StateConection stateConection = StateConection::None;
    float timeToCheck = 3; // stored only

    void Awake() override;
    void Update() override;
};

} // namespace Kovalto::Networking
