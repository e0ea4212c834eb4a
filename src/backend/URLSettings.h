#pragma once
// The URL table's settings: which variant of every entry is used and the text substitutions
// applied to every entry that takes them. Loaded from "URL/Settings/URLSettings" on first use.
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace Kovalto::Networking {

struct Prefix {
    std::string value;        // what replaces it
    std::string replaceValue; // the text replaced in every URL
};

class URLSettings {
public:
    static constexpr const char* kAssetType = "URLSettings";
    static constexpr const char* kPath = "URL/Settings/URLSettings";

    bool testMode = false;
    bool isLog = false; // stored only
    std::vector<Prefix> prefixes;

    // The loaded asset (throws std::runtime_error when it is missing); changes stay for the process.
    static URLSettings& Instance();
    static void SetInstance(URLSettings settings);
    static URLSettings FromJson(const nlohmann::json& j);

    // Every entry at one stand-in server at `baseUrl`: the test variants ("$DEV$") and the
    // production hosts the remote defaults name ("$API$" = baseUrl + "/api", "$WEB$").
    void UseStandIn(const std::string& baseUrl);
};

} // namespace Kovalto::Networking
