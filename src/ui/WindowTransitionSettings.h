#pragma once
// Which window to open, and how: what buttons and scene changes carry.
#include "src/localization/LocalizeTag.h"

#include <nlohmann/json.hpp>
#include <string>

namespace Kovalto::Manager {

struct WindowTransitionSettings {
    Tag::LocalizeTag tag{"API"};
    std::string windowName;
    bool isFadeTransition = false;
    bool closeCurrentWindow = false;
    // For scene changes: load the target straight after the loading scene, without the progress bar.
    bool simpleTransition = false;

    static WindowTransitionSettings FromJson(const nlohmann::json& j) {
        WindowTransitionSettings s;
        if (j.contains("tag")) s.tag = j.at("tag").get<Tag::LocalizeTag>();
        s.windowName = j.value("windowName", std::string());
        s.isFadeTransition = j.value("isFadeTransition", false);
        s.closeCurrentWindow = j.value("closeCurrentWindow", false);
        s.simpleTransition = j.value("simpleTransition", false);
        return s;
    }
};

} // namespace Kovalto::Manager
