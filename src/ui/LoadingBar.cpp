/*
 * Shows progress as a bar and a text. Each SetPercent works out the shown value from the previous
 * one and the new target, so the result depends on the calls since Show set it to 0.
 */
#include "src/ui/LoadingBar.h"

#include "engine/GameObject.h"
#include "src/ui/ProgressSmoothing.h"

void LoadingBar::Show() {
    _currentPercent = 0;
    // Drawn before the bar becomes active, so the last run's value doesn't appear.
    Kovalto::UI::ShowPercent(_currentPercent, bar.get(), percentText.get(), percentMode);
    gameObject()->SetActive(true);
}

void LoadingBar::SetPercent(float percent) {
    _currentPercent = Kovalto::UI::SmoothStep(_currentPercent, percent, smothEffetc, speedSmoth);
    Kovalto::UI::ShowPercent(_currentPercent, bar.get(), percentText.get(), percentMode);
}

void LoadingBar::Close() {
    gameObject()->SetActive(false);
}
