#pragma once
// One default value of a remote parameter each, edited with the scene (key and value).
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace Kovalto {

struct ParamRemoteInt {
    std::string key;
    int value = 0;
};

struct ParamRemoteString {
    std::string key;
    std::string value;
};

struct ParamRemoteBool {
    std::string key;
    bool value = false;
};

// The three default lists as the content file holds them ("paramRemoteInts",
// "paramRemoteStrings", "paramRemoteBool", each a list of {"key", "value"}).
struct RemoteConfigDefaults {
    static constexpr const char* kAssetType = "RemoteConfigDefaults";
    static constexpr const char* kPath = "RemoteConfig/RemoteConfigDefaults";

    std::vector<ParamRemoteInt> paramRemoteInts;
    std::vector<ParamRemoteString> paramRemoteStrings;
    std::vector<ParamRemoteBool> paramRemoteBool;

    // Throws nlohmann::json::exception for a list entry of the wrong shape.
    static RemoteConfigDefaults FromJson(const nlohmann::json& j);
    // Every key of the three lists, in list order (repeats kept).
    std::vector<std::string> Keys() const;
};

} // namespace Kovalto
