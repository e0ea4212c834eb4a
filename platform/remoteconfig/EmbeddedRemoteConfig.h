#pragma once
// The embedded remote-configuration service. The service's side is one file,
// <folder>/remote.json: the remote values ({"values": {key: value}}) and a fault staged for the
// next fetch, so the console, a second device and the next start all see the same service. The
// client side (defaults, fetched and activated values, the last fetch's status) lives for the
// process, as on a phone whose app was restarted.
#include "platform/remoteconfig/IRemoteConfig.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace platform {

// How the next fetch ends instead of succeeding (one fetch only).
enum class FetchFault { None, Throttled, Error, Pending };

class EmbeddedRemoteConfig : public IRemoteConfig, public std::enable_shared_from_this<EmbeddedRemoteConfig> {
public:
    // How long a throttled fetch says the service stays closed.
    static constexpr int64_t kThrottleMs = 60 * 60 * 1000;

    // `clock`: milliseconds since 1970 UTC; empty: engine::WallClock.
    explicit EmbeddedRemoteConfig(std::string folder, std::function<int64_t()> clock = {});

    void SetDefaultsAsync(std::map<std::string, nlohmann::json> defaults, std::function<void()> done) override;
    void FetchAsync(double cacheExpirationSeconds, std::function<void()> done) override;
    ConfigInfo Info() const override { return _info; }
    void ActivateAsync(std::function<void(bool)> done) override;
    ConfigValue GetValue(const std::string& key) const override;

    // The service's side. A null value removes the key. False (with the reason) when the file
    // cannot be read or written.
    bool SetRemoteValue(const std::string& key, const nlohmann::json& value, std::string* error = nullptr);
    std::optional<nlohmann::json> RemoteValue(const std::string& key, std::string* error = nullptr) const;
    bool FailNextFetch(FetchFault fault, std::string* error = nullptr);
    std::string FilePath() const;

private:
    std::optional<nlohmann::json> ReadService(std::string* error) const;
    bool WriteService(const nlohmann::json& service, std::string* error) const;
    int64_t NowMs() const;
    void Post(std::function<void()> work);

    std::string _folder;
    std::function<int64_t()> _clock;
    std::map<std::string, nlohmann::json> _defaults;
    std::optional<std::map<std::string, nlohmann::json>> _fetched; // fetched and not yet activated
    std::map<std::string, nlohmann::json> _active;
    int64_t _lastSuccessMs = -1;
    ConfigInfo _info;
};

} // namespace platform
