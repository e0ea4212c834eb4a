#pragma once
// Popup settings asset (found by type): the resource name of the default popup template.
#include "src/core/Singleton.h"

#include <nlohmann/json.hpp>
#include <string>

class WindowsSettings : public Kovalto::Singleton::SingletonScriptableObject<WindowsSettings> {
public:
    static constexpr const char* kAssetType = "WindowsSettings";
    std::string popupName = "Popup";

    static WindowsSettings FromJson(const nlohmann::json& j) {
        WindowsSettings s;
        s.popupName = j.value("popupName", s.popupName);
        return s;
    }
};
