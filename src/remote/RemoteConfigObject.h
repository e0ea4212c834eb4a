#pragma once
// An exchangeable remote-configuration back end, as an interface and as an abstract settings asset.
// Nothing implements or uses them: every read goes through CloudRemoteConfigManager.
#include "engine/Routine.h"

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

namespace Kovalto {

class IRemoteConfig {
public:
    virtual ~IRemoteConfig() = default;
    virtual engine::Routine Initialize() = 0;
    virtual double GetDoubleValue(const std::string& key) = 0;
    virtual int64_t GetLongValue(const std::string& key) = 0;
    virtual std::string GetStringValue(const std::string& key) = 0;
    virtual bool GetBooleanValue(const std::string& key) = 0;
    // GetObject<T>(key): the value read as JSON into T.
    template <class T> T GetObject(const std::string& key) { return GetObjectJson(key).template get<T>(); }

protected:
    virtual nlohmann::json GetObjectJson(const std::string& key) = 0;
};

class RemoteConfigObject : public IRemoteConfig {
public:
    int64_t GetLongValue(const std::string& key) override = 0;
    double GetDoubleValue(const std::string& key) override = 0;
    std::string GetStringValue(const std::string& key) override = 0;
    bool GetBooleanValue(const std::string& key) override = 0;
    engine::Routine Initialize() override = 0;

protected:
    nlohmann::json GetObjectJson(const std::string& key) override = 0;
};

} // namespace Kovalto
