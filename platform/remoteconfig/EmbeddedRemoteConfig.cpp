/*
 * Serves typed configuration values out of three maps: defaults, fetched values and active ones.
 * FetchAsync() reads the service's file into the fetched map, ActivateAsync() moves that into the
 * active map, and GetValue() looks in the active map before the defaults. State changes happen
 * inside the call itself, while completions go through Post(), which needs the object to be owned
 * by a std::shared_ptr. The service-side methods read the whole file, change one entry and write
 * it back, so its other entries survive.
 */
#include "platform/remoteconfig/EmbeddedRemoteConfig.h"

#include "engine/Log.h"
#include "engine/MainThread.h"
#include "engine/PlayerPrefs.h"
#include "engine/WallClock.h"
#include "platform/PrivateFolder.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace platform {

namespace {
std::string Trimmed(std::string text) {
    auto space = [](unsigned char c) { return std::isspace(c) != 0; };
    text.erase(text.begin(), std::find_if_not(text.begin(), text.end(), space));
    // base() turns the reverse iterator into the position just after the last non-space character.
    // Text of spaces only is already empty by now, and this erases nothing.
    text.erase(std::find_if_not(text.rbegin(), text.rend(), space).base(), text.end());
    return text;
}

std::optional<double> ParseDouble(const std::string& text) {
    auto t = Trimmed(text);
    double v = 0;
    auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
    // The whole text must be a number: " 2.5 " gives 2.5, while "2.5x" and an out-of-range "1e999"
    // give nothing.
    if (ec != std::errc() || end != t.data() + t.size() || t.empty()) return std::nullopt;
    return v;
}

// These names must match the strings FetchAsync() compares with. None has no name, which makes
// FailNextFetch() remove the staged fault.
const char* FaultName(FetchFault fault) {
    switch (fault) {
    case FetchFault::Throttled: return "throttled";
    case FetchFault::Error: return "error";
    case FetchFault::Pending: return "pending";
    case FetchFault::None: break;
    }
    return nullptr;
}
} // namespace

// Text is tried as a whole integer first, which keeps large values exact where a double would
// round them. "42.9" fails that attempt because parsing stops at the point, then goes through
// ParseDouble() and is cut to 42; "-3.7" gives -3.
int64_t ConfigValue::LongValue() const {
    if (_raw.is_boolean()) return _raw.get<bool>() ? 1 : 0;
    if (_raw.is_number_integer()) return _raw.get<int64_t>();
    double v = 0;
    if (_raw.is_number_float()) v = _raw.get<double>();
    else if (_raw.is_string()) {
        auto t = Trimmed(_raw.get<std::string>());
        int64_t whole = 0;
        auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), whole);
        if (ec == std::errc() && end == t.data() + t.size() && !t.empty()) return whole;
        v = ParseDouble(t).value_or(0);
    }
    // Converting a double outside the int64_t range is undefined behaviour. The limit sits a
    // little under 2^63, about 9.223e18, and infinities and NaN also read as 0.
    if (!std::isfinite(v) || std::fabs(v) >= 9.2e18) return 0;
    return static_cast<int64_t>(v);
}

double ConfigValue::DoubleValue() const {
    if (_raw.is_boolean()) return _raw.get<bool>() ? 1 : 0;
    if (_raw.is_number()) return _raw.get<double>();
    if (_raw.is_string()) return ParseDouble(_raw.get<std::string>()).value_or(0);
    return 0;
}

std::string ConfigValue::StringValue() const {
    if (_raw.is_null()) return "";
    if (_raw.is_string()) return _raw.get<std::string>();
    if (_raw.is_boolean()) return _raw.get<bool>() ? "true" : "false";
    return _raw.dump();
}

// Numbers and text follow different rules: the number 2 is true, but the text "2" is false because
// only the listed words count. " YES " is trimmed and lowered to "yes", so it is true.
bool ConfigValue::BooleanValue() const {
    if (_raw.is_boolean()) return _raw.get<bool>();
    if (_raw.is_number()) return _raw.get<double>() != 0;
    if (!_raw.is_string()) return false;
    auto t = Trimmed(_raw.get<std::string>());
    std::transform(t.begin(), t.end(), t.begin(), [](unsigned char c) { return std::tolower(c); });
    return t == "true" || t == "1" || t == "t" || t == "yes" || t == "y" || t == "on";
}

EmbeddedRemoteConfig::EmbeddedRemoteConfig(std::string folder, std::function<int64_t()> clock)
    : _folder(std::move(folder)), _clock(std::move(clock)) {}

std::string EmbeddedRemoteConfig::FilePath() const {
    return (fs::path(_folder) / "remote.json").string();
}

// Neither source is converted here, so both have to count in milliseconds, the unit of kThrottleMs
// and of the cache test in FetchAsync().
int64_t EmbeddedRemoteConfig::NowMs() const {
    if (_clock) return _clock();
    return engine::WallClock::NowUtc().time_since_epoch().count();
}

// Work is dropped if this object is destroyed before the queue reaches it, and an empty function
// is accepted.
void EmbeddedRemoteConfig::Post(std::function<void()> work) {
    std::weak_ptr<EmbeddedRemoteConfig> weak = weak_from_this();
    engine::MainThread::Post([weak, work = std::move(work)] {
        if (weak.lock() && work) work();
    });
}

std::optional<nlohmann::json> EmbeddedRemoteConfig::ReadService(std::string* error) const {
    std::ifstream in(FilePath(), std::ios::binary);
    if (!in) return nlohmann::json::object(); // a service that has no values yet
    std::stringstream text;
    text << in.rdbuf();
    auto service = nlohmann::json::parse(text.str(), nullptr, false);
    // Checking "values" here lets the other methods iterate or search it without testing its type
    // again.
    if (service.is_discarded() || !service.is_object() ||
        (service.contains("values") && !service["values"].is_object())) {
        if (error) *error = FilePath() + " is not a remote-configuration file";
        return std::nullopt;
    }
    return service;
}

bool EmbeddedRemoteConfig::WriteService(const nlohmann::json& service, std::string* error) const {
    std::error_code ec;
    // ReadService() accepts a missing file as an empty service, so the first write may find no
    // folder yet.
    PrivateFolder::Create(_folder, ec);
    if (ec) {
        if (error) *error = "cannot create " + _folder + ": " + ec.message();
        return false;
    }
    return engine::WriteFileAtomic(FilePath(), service.dump(2) + "\n", error);
}

void EmbeddedRemoteConfig::SetDefaultsAsync(std::map<std::string, nlohmann::json> defaults,
                                            std::function<void()> done) {
    // Replaces the whole set at once: a default missing from the new map is gone, and GetValue()
    // sees the change before done runs.
    _defaults = std::move(defaults);
    Post(std::move(done));
}

void EmbeddedRemoteConfig::FetchAsync(double cacheExpirationSeconds, std::function<void()> done) {
    const int64_t now = NowMs();
    // _lastSuccessMs is -1 until a fetch succeeds. With an expiration of 3600 seconds, a success
    // 3,599,999 ms old is reused and one 3,600,000 ms old is not; zero or less forces a fetch.
    // Reuse leaves _info and a staged fault as they are.
    if (_lastSuccessMs >= 0 && cacheExpirationSeconds > 0 &&
        now - _lastSuccessMs < static_cast<int64_t>(cacheExpirationSeconds * 1000)) {
        Post(std::move(done)); // the cached fetch still counts
        return;
    }
    std::string error;
    auto service = ReadService(&error);
    FetchFault fault = FetchFault::None;
    if (service) {
        auto it = service->find("nextFetch");
        std::string next = it != service->end() && it->is_string() ? it->get<std::string>() : "";
        if (next == "throttled") fault = FetchFault::Throttled;
        else if (next == "error") fault = FetchFault::Error;
        else if (next == "pending") fault = FetchFault::Pending;
        // The entry is removed even if its value is not a known fault name, in which case the
        // fetch goes on normally.
        if (service->contains("nextFetch")) {
            service->erase("nextFetch"); // a staged fault spends itself on this fetch
            std::string writeError;
            if (!WriteService(*service, &writeError))
                engine::Log::Warning("Remote configuration: the staged fault stays: " + writeError);
        }
    } else {
        engine::Log::Warning("Remote configuration fetch failed: " + error);
        fault = FetchFault::Error;
    }
    // Only the None case touches _fetched, so after a failed or pending fetch, values waiting for
    // activation stay available. Pending changes the status alone and leaves the earlier reason
    // and times.
    switch (fault) {
    case FetchFault::Throttled:
        _info.lastFetchStatus = LastFetchStatus::Failure;
        _info.lastFetchFailureReason = FetchFailureReason::Throttled;
        _info.throttledEndTimeMs = now + kThrottleMs;
        break;
    case FetchFault::Error:
        _info.lastFetchStatus = LastFetchStatus::Failure;
        _info.lastFetchFailureReason = FetchFailureReason::Error;
        break;
    case FetchFault::Pending: _info.lastFetchStatus = LastFetchStatus::Pending; break;
    case FetchFault::None: {
        std::map<std::string, nlohmann::json> values;
        if (auto it = service->find("values"); it != service->end())
            for (auto& [key, value] : it->items())
                if (!value.is_null()) values[key] = value;
        // An empty map still counts as fetched, so activating it succeeds and clears the active
        // values.
        _fetched = std::move(values);
        _info.lastFetchStatus = LastFetchStatus::Success;
        _info.lastFetchFailureReason = FetchFailureReason::Invalid;
        _info.fetchTimeMs = now;
        _lastSuccessMs = now;
        break;
    }
    }
    Post(std::move(done));
}

void EmbeddedRemoteConfig::ActivateAsync(std::function<void(bool)> done) {
    bool activated = _fetched.has_value();
    if (activated) {
        // The active map is replaced, not merged, so a key removed on the service falls back to
        // its default.
        _active = std::move(*_fetched);
        // A moved-from optional still holds a value; without the reset the next activation would
        // report true again.
        _fetched.reset();
    }
    Post([done = std::move(done), activated] {
        if (done) done(activated);
    });
}

ConfigValue EmbeddedRemoteConfig::GetValue(const std::string& key) const {
    if (auto it = _active.find(key); it != _active.end()) return ConfigValue(it->second);
    if (auto it = _defaults.find(key); it != _defaults.end()) return ConfigValue(it->second);
    return ConfigValue();
}

bool EmbeddedRemoteConfig::SetRemoteValue(const std::string& key, const nlohmann::json& value, std::string* error) {
    auto service = ReadService(error);
    if (!service) return false;
    // operator[] inserts null when "values" is absent, so the next line turns it into an object
    // before use.
    auto& values = (*service)["values"];
    if (!values.is_object()) values = nlohmann::json::object();
    if (value.is_null()) values.erase(key);
    else values[key] = value;
    return WriteService(*service, error);
}

// Two kinds of nothing: an empty optional means the file could not be read, a JSON null means that
// the key has no value.
std::optional<nlohmann::json> EmbeddedRemoteConfig::RemoteValue(const std::string& key, std::string* error) const {
    auto service = ReadService(error);
    if (!service) return std::nullopt;
    if (auto it = service->find("values"); it != service->end())
        if (auto v = it->find(key); v != it->end()) return *v;
    return nlohmann::json();
}

bool EmbeddedRemoteConfig::FailNextFetch(FetchFault fault, std::string* error) {
    auto service = ReadService(error);
    if (!service) return false;
    if (const char* name = FaultName(fault)) (*service)["nextFetch"] = name;
    else service->erase("nextFetch");
    return WriteService(*service, error);
}

} // namespace platform
