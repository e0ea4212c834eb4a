/*
 * Puts static accessors over the fields of one shared instance, so callers read and change common
 * settings without holding the object. The string getters return copies, so a value already taken
 * does not follow a later setter. FromJson fills a separate object and returns it by value.
 */
#pragma once
// Scene-change settings asset: the loading scene, fade time, progress text and bar smoothing.
#include "src/core/Singleton.h"

#include <nlohmann/json.hpp>
#include <string>

namespace Kovalto::SceneManagement {

class SceneManagerSettings : public Singleton::SingletonScriptableObject<SceneManagerSettings> {
public:
    static constexpr const char* kAssetType = "SceneManagerSettings";

    std::string loadSceneName = "LoadScene";
    float fadeDuration = 0.5f;
    std::string progressFormat = "{0:0}%";
    // The static accessors spell this SmothEffect, while the field and its JSON key are both
    // smothEffetc, so a rename here has to cover the key in FromJson too.
    bool smothEffetc = true;
    float speedSmoth = 8;

    static SceneManagerSettings FromJson(const nlohmann::json& j);

    static std::string LoadSceneName() { return Instance().loadSceneName; }
    static void SetLoadSceneName(std::string v) { Instance().loadSceneName = std::move(v); }
    static float FadeDuration() { return Instance().fadeDuration; }
    static void SetFadeDuration(float v) { Instance().fadeDuration = v; }
    static std::string ProgressFormat() { return Instance().progressFormat; }
    static void SetProgressFormat(std::string v) { Instance().progressFormat = std::move(v); }
    static bool SmothEffect() { return Instance().smothEffetc; }
    static void SetSmothEffect(bool v) { Instance().smothEffetc = v; }
    static float SpeedSmoth() { return Instance().speedSmoth; }
    static void SetSpeedSmoth(float v) { Instance().speedSmoth = v; }
};

} // namespace Kovalto::SceneManagement
