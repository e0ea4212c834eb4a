#pragma once
// Installs the remote parameters' defaults, fetches the remote values once per process, activates
// them and serves them by key. One manager per process: it survives scene changes and a second one
// destroys itself when it wakes. Consumers read a value at the moment they need it.
#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Routine.h"
#include "src/remote/ParamRemote.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Kovalto {

class CloudRemoteConfigManager : public engine::ComponentOf<CloudRemoteConfigManager> {
public:
    static CloudRemoteConfigManager* Instance();
    // True once the first fetch has been handled, whatever its outcome.
    static bool isInitialized();

    std::vector<ParamRemoteInt> paramRemoteInts;
    std::vector<ParamRemoteString> paramRemoteStrings;
    std::vector<ParamRemoteBool> paramRemoteBool;

    // Raised after every handled fetch.
    static engine::Event<>& CloudRemoteConfigInitializedEvent();
    // Raised only after a successful fetch has been activated.
    static engine::Event<>& OnRemoteConfigManagerInit();

    // The service's current value: the activated one, else the installed default, else 0, "" or false.
    static int64_t GetValueLong(const std::string& key);
    static std::string GetValueString(const std::string& key);
    static bool GetValueBool(const std::string& key);

    void Awake() override;
    void OnDestroy() override;

    engine::Routine InitializeRemoteConfig();
    engine::Routine FetchComplete();

private:
    int _subscription = 0;
};

} // namespace Kovalto
