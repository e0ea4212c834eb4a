/*
 * Resets, advances and hides a progress bar; currentPercent carries the shown value from one
 * SetPercent call to the next.
 */
#include "src/ui/scenemanagement/LoadingBar.h"

#include "engine/GameObject.h"
#include "src/ui/ProgressSmoothing.h"
#include "src/ui/SceneManagerSettings.h"

namespace Kovalto::SceneManagement {

void LoadingBar::Show() {
    currentPercent = 0;
    // Written before the object is activated, so a reused bar does not appear with its last value.
    UI::ShowPercent(currentPercent, bar.get(), percentText.get(), SceneManagerSettings::ProgressFormat());
    gameObject()->SetActive(true);
}

void LoadingBar::SetPercent(float percent) {
    currentPercent = UI::SmoothStep(currentPercent, percent, SceneManagerSettings::SmothEffect(),
                                    SceneManagerSettings::SpeedSmoth());
    UI::ShowPercent(currentPercent, bar.get(), percentText.get(), SceneManagerSettings::ProgressFormat());
}

void LoadingBar::Close() {
    gameObject()->SetActive(false);
}

} // namespace Kovalto::SceneManagement
