#pragma once
// The remote-configuration service: defaults installed by the client, values fetched from the
// service and activated, read by key in the type the caller wants. Every completion is delivered
// on the main thread through the engine's queue, never inside the call that started it.
#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <map>
#include <string>

namespace platform {

enum class LastFetchStatus { Success, Failure, Pending };
enum class FetchFailureReason { Invalid, Throttled, Error };

// What the service knows about the last fetch. Times are milliseconds since 1970 UTC.
struct ConfigInfo {
    LastFetchStatus lastFetchStatus = LastFetchStatus::Failure;
    FetchFailureReason lastFetchFailureReason = FetchFailureReason::Invalid;
    int64_t throttledEndTimeMs = 0;
    int64_t fetchTimeMs = 0;
};

// A value as the service keeps it (a JSON string, number or bool), converted on request. A key
// with no value reads as the empty value: 0, "", false.
class ConfigValue {
public:
    ConfigValue() = default;
    explicit ConfigValue(nlohmann::json raw) : _raw(std::move(raw)) {}

    int64_t LongValue() const;
    double DoubleValue() const;
    std::string StringValue() const;
    bool BooleanValue() const;
    bool HasValue() const { return !_raw.is_null(); }

private:
    nlohmann::json _raw;
};

class IRemoteConfig {
public:
    virtual ~IRemoteConfig() = default;

    // Values served for keys that have no activated value.
    virtual void SetDefaultsAsync(std::map<std::string, nlohmann::json> defaults, std::function<void()> done) = 0;
    // Asks the service for its values; a fetch younger than `cacheExpirationSeconds` is reused.
    virtual void FetchAsync(double cacheExpirationSeconds, std::function<void()> done) = 0;
    virtual ConfigInfo Info() const = 0;
    // Makes the last fetched values the served ones; `done(false)` when there was nothing new.
    virtual void ActivateAsync(std::function<void(bool)> done) = 0;
    virtual ConfigValue GetValue(const std::string& key) const = 0;
};

} // namespace platform
