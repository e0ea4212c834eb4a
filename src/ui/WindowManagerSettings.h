#pragma once
// The window templates of one tag, in order (asset "WindowsSettings/<tag>_WindowManagerSettings",
// listing template names). All tags are read once, at the first lookup.
#include "src/localization/LocalizeTag.h"

#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace Kovalto::Manager {

class Window;

class WindowManagerSettings {
public:
    static constexpr const char* kAssetType = "WindowManagerSettings";
    using DictionaryWindow = std::map<std::string, WindowManagerSettings>;

    std::vector<std::string> _windowList; // template names

    static WindowManagerSettings FromJson(const nlohmann::json& j);
    static std::string ResourcePath(const std::string& tag) {
        return "WindowsSettings/" + tag + "_WindowManagerSettings";
    }
    static DictionaryWindow& _instanceDictionaryWindowSettings();

    // nullptr when the tag has no settings; throws std::runtime_error when it has but lacks the name
    // (or the name has no template).
    static Window* GetWindow(const Tag::LocalizeTag& tag, const std::string& NameWindow);
    static Window* GetWindow(const Tag::LocalizeTag& tag, int index);
    static int GetWindowIndexOf(const Tag::LocalizeTag& tag, const Window* window);
    static int WindowsCount(const Tag::LocalizeTag& tag);
    static bool ContainsWindow(const Tag::LocalizeTag& tag, const Window* window);
};

} // namespace Kovalto::Manager
