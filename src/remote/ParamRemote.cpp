/*
 * Turns the defaults' JSON into three typed lists and gathers their keys. A list missing from the
 * JSON stays empty, while an entry without "key" or "value", or with a value that does not
 * convert, throws out of FromJson, so no partly filled object is returned.
 */
#include "src/remote/ParamRemote.h"

namespace Kovalto {

RemoteConfigDefaults RemoteConfigDefaults::FromJson(const nlohmann::json& j) {
    RemoteConfigDefaults d;
    for (auto& e : j.value("paramRemoteInts", nlohmann::json::array()))
        d.paramRemoteInts.push_back({e.at("key").get<std::string>(), e.at("value").get<int>()});
    for (auto& e : j.value("paramRemoteStrings", nlohmann::json::array()))
        d.paramRemoteStrings.push_back({e.at("key").get<std::string>(), e.at("value").get<std::string>()});
    for (auto& e : j.value("paramRemoteBool", nlohmann::json::array()))
        d.paramRemoteBool.push_back({e.at("key").get<std::string>(), e.at("value").get<bool>()});
    return d;
}

std::vector<std::string> RemoteConfigDefaults::Keys() const {
    std::vector<std::string> keys;
    for (auto& p : paramRemoteInts) keys.push_back(p.key);
    for (auto& p : paramRemoteStrings) keys.push_back(p.key);
    for (auto& p : paramRemoteBool) keys.push_back(p.key);
    return keys;
}

} // namespace Kovalto
