/*
 * Brings the remote parameters from defaults to activated values in one chain. Awake subscribes to
 * CloudInit's event, which starts InitializeRemoteConfig; that installs the defaults, fetches, and
 * starts FetchComplete from the fetch callback. FetchComplete activates a successful fetch, raises
 * the events and sets the initialized flag. The static getters ask the service directly and keep
 * no copy, so they can be called at any stage.
 */
#include "src/remote/CloudRemoteConfigManager.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Reset.h"
#include "engine/text/DateTime.h"
#include "platform/Services.h"
#include "src/remote/CloudInit.h"

#include <map>
#include <memory>
#include <stdexcept>

namespace Kovalto {

namespace {
struct State {
    engine::Ref<CloudRemoteConfigManager> instance;
    bool initialized = false;
};
engine::ResetStatic<State> state;

// A time of the service (ms since 1970 UTC) as the device shows dates.
std::string LocalText(int64_t ms) {
    return engine::DateTime::FromUnixMilliseconds(ms).ToLocalTime().ToString();
}

// emplace leaves an existing key alone and reports it, and that becomes an exception instead of a
// silently lost default.
void AddDefault(std::map<std::string, nlohmann::json>& map, const std::string& key, nlohmann::json value) {
    if (!map.emplace(key, std::move(value)).second)
        throw std::invalid_argument("An item with the same key has already been added. Key: " + key);
}
} // namespace

// Null until a manager has woken.
CloudRemoteConfigManager* CloudRemoteConfigManager::Instance() {
    return state.Get().instance.get();
}

bool CloudRemoteConfigManager::isInitialized() {
    return state.Get().initialized;
}

engine::Event<>& CloudRemoteConfigManager::CloudRemoteConfigInitializedEvent() {
    static engine::ResetStatic<engine::Event<>> e;
    return e.Get();
}

engine::Event<>& CloudRemoteConfigManager::OnRemoteConfigManagerInit() {
    static engine::ResetStatic<engine::Event<>> e;
    return e.Get();
}

// Without an installed service this gives 0, just as the two getters below give an empty string
// and false, so callers need no check of their own.
int64_t CloudRemoteConfigManager::GetValueLong(const std::string& key) {
    auto service = platform::Services::RemoteConfig();
    return service ? service->GetValue(key).LongValue() : 0;
}

std::string CloudRemoteConfigManager::GetValueString(const std::string& key) {
    auto service = platform::Services::RemoteConfig();
    return service ? service->GetValue(key).StringValue() : std::string();
}

bool CloudRemoteConfigManager::GetValueBool(const std::string& key) {
    auto service = platform::Services::RemoteConfig();
    return service && service->GetValue(key).BooleanValue();
}

void CloudRemoteConfigManager::Awake() {
    if (Instance()) {
        _subscription = 0; // a copy of the first manager must not take its subscription away
        engine::Destroy(gameObject());
        return;
    }
    engine::DontDestroyOnLoad(gameObject());
    // The listener captures this, so OnDestroy has to remove it before the object goes away.
    _subscription = CloudInit::CloudInitializeEvent().AddListener([this] { StartRoutine(InitializeRemoteConfig()); });
    state.Get().instance = engine::Ref<CloudRemoteConfigManager>(this);
}

void CloudRemoteConfigManager::OnDestroy() {
    // Zero stands for no subscription, which is how a destroyed copy passes through here without
    // effect.
    if (_subscription) CloudInit::CloudInitializeEvent().RemoveListener(_subscription);
    _subscription = 0;
}

engine::Routine CloudRemoteConfigManager::InitializeRemoteConfig() {
    // One map takes all three lists, so a key must be unique across them: "speed" among both the
    // ints and the strings throws at the second insert, before the service has been called.
    std::map<std::string, nlohmann::json> defaults;
    for (auto& p : paramRemoteInts) AddDefault(defaults, p.key, p.value);
    for (auto& p : paramRemoteStrings) AddDefault(defaults, p.key, p.value);
    for (auto& p : paramRemoteBool) AddDefault(defaults, p.key, p.value);

    auto service = platform::Services::RemoteConfig();
    if (!service) throw std::runtime_error("No remote-configuration service is installed.");

    // The flag is shared with the callback, so it stays valid even if the callback runs after this
    // routine's frame is gone.
    auto installed = std::make_shared<bool>(false);
    service->SetDefaultsAsync(std::move(defaults), [installed] { *installed = true; });
    auto waitDefaults = engine::WaitUntil([installed] { return *installed; });
    // The fetch starts only once the defaults are in.
    co_await waitDefaults;

    auto scheduled = std::make_shared<bool>(false);
    // The manager may be destroyed while the fetch runs; the reference is tested in the callback,
    // and without a manager FetchComplete is not started.
    engine::Ref<CloudRemoteConfigManager> self(this);
    service->FetchAsync(0, [scheduled, self] {
        *scheduled = true;
        if (auto* m = self.get()) m->StartRoutine(m->FetchComplete());
    });
    auto waitFetch = engine::WaitUntil([scheduled] { return *scheduled; });
    co_await waitFetch;
    // Marks the return of the fetch callback, whatever its status; activation runs in the separate
    // FetchComplete routine and may still be going on.
    engine::Log::Info("Remote config ready!");
}

engine::Routine CloudRemoteConfigManager::FetchComplete() {
    auto service = platform::Services::RemoteConfig();
    if (!service) throw std::runtime_error("No remote-configuration service is installed.");
    // Copied before any wait, so the status and the times logged below belong to the same
    // snapshot.
    const platform::ConfigInfo info = service->Info();
    switch (info.lastFetchStatus) {
    case platform::LastFetchStatus::Success: {
        auto activated = std::make_shared<bool>(false);
        service->ActivateAsync([activated](bool) { *activated = true; });
        auto waitActivate = engine::WaitUntil([activated] { return *activated; });
        co_await waitActivate;
        // Comes after the wait for activation, so listeners that read values here get the fetched
        // ones. It also precedes the general event below.
        if (OnRemoteConfigManagerInit().HasListeners()) OnRemoteConfigManagerInit().Invoke();
        engine::Log::Info("Remote data loaded and ready (last fetch time " + LocalText(info.fetchTimeMs) + ").");
        break;
    }
    // Values are not activated here, so the getters go on with what the service already had.
    // Reasons other than these two are not logged.
    case platform::LastFetchStatus::Failure:
        if (info.lastFetchFailureReason == platform::FetchFailureReason::Throttled)
            engine::Log::Warning("Fetch throttled until " + LocalText(info.throttledEndTimeMs));
        else if (info.lastFetchFailureReason == platform::FetchFailureReason::Error)
            engine::Log::Warning("Fetch failed for unknown reason");
        break;
    case platform::LastFetchStatus::Pending: engine::Log::Info("Latest Fetch call still pending."); break;
    }
    // Success, failure and pending all arrive here. The flag is set after the listeners have run,
    // so during the first round isInitialized() still returns false.
    if (CloudRemoteConfigInitializedEvent().HasListeners()) CloudRemoteConfigInitializedEvent().Invoke();
    state.Get().initialized = true;
}

} // namespace Kovalto
