/*
 * Connects the window's two buttons to their answers and records each answer in the preferences
 * that RateUsManager::IsDue reads. The stored bool settles the matter before the date is looked
 * at; the date only starts the waiting days.
 */
#include "src/remote/RateUsModal.h"

#include "engine/Application.h"
#include "engine/PlayerPrefs.h"
#include "engine/text/DateTime.h"
#include "src/remote/RateUsManager.h"
#include "src/storage/PlayerPrefsExtensions.h"
#include "src/ui/CopiedListener.h"
#include "src/ui/WindowManager.h"

namespace Kovalto {

void RateUsModal::Awake() {
    // The listeners hold a Ref and test it, so a click after the component is gone does nothing.
    engine::Ref<RateUsModal> self(this);
    if (rateButton)
        _rateListener = rateButton->onClick.AddListener([self] {
            if (self) self->GoToPlayStoreEventButon();
        });
    if (notNowButton)
        _notNowListener = notNowButton->onClick.AddListener([self] {
            if (self) self->NotRateUsEventButon();
        });
}

void RateUsModal::RemapRefs(const engine::RefRemapper& map) {
    UI::DropCopiedListener(map, rateButton, _rateListener);
    UI::DropCopiedListener(map, notNowButton, _notNowListener);
}

void RateUsModal::GoToPlayStoreEventButon() {
    engine::Application::OpenURL(std::string(kStorePage) + engine::Application::identifier);
    Core::Extensions::PlayerPrefsExtensions::SetBool(RateUsManager::kAnswerKey, true);
    Manager::WindowManager::CloseWindow(RateUsManager::kWindowName);
}

void RateUsModal::NotRateUsEventButon() {
    // Written as text that RateUsManager parses back; a changed format must still parse there.
    engine::PlayerPrefs::SetString(RateUsManager::kDateKey, engine::DateTime::Now().ToString());
    Manager::WindowManager::CloseWindow(RateUsManager::kWindowName);
}

} // namespace Kovalto
