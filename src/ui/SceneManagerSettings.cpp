/*
 * Builds settings from JSON, where an absent key keeps the member's own default, so an empty
 * object gives the defaults.
 */
#include "src/ui/SceneManagerSettings.h"

namespace Kovalto::SceneManagement {

SceneManagerSettings SceneManagerSettings::FromJson(const nlohmann::json& j) {
    SceneManagerSettings s;
    s.loadSceneName = j.value("loadSceneName", s.loadSceneName);
    s.fadeDuration = j.value("fadeDuration", s.fadeDuration);
    s.progressFormat = j.value("progressFormat", s.progressFormat);
    // The key must match this spelling exactly, or the default of true stays.
    s.smothEffetc = j.value("smothEffetc", s.smothEffetc);
    s.speedSmoth = j.value("speedSmoth", s.speedSmoth);
    return s;
}

} // namespace Kovalto::SceneManagement
