/*
 * Runs a resend cooldown that survives leaving the screen. A press starts the timer, stores its
 * start in PlayerPrefs and disables the button; OnEnable resumes from the stored start, and
 * Finished deletes it and enables the button again. The presence of that key is what marks a
 * cooldown as running between visits.
 */
#include "src/accounts/ResendRegister.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/PlayerPrefs.h"
#include "engine/text/Culture.h"
#include "src/storage/MirelSettings.h"
#include "src/ui/CopiedListener.h"
#include "src/ui/WindowManager.h"

namespace Kovalto::Accounts {
namespace {

// Shared by writing and reading, both with the invariant culture, so the device's language cannot
// make a stored date unreadable.
constexpr const char* kStoredFormat = "yyyy-MM-dd HH:mm:ss.fff";

std::optional<engine::DateTime> StoredStart() {
    if (!engine::PlayerPrefs::HasKey(ResendRegister::kDateStartTime)) return std::nullopt;
    std::string text = engine::PlayerPrefs::GetString(ResendRegister::kDateStartTime);
    auto start = engine::DateTime::ParseExact(text, kStoredFormat, engine::Culture::Invariant());
    // An unreadable date counts as no cooldown.
    if (!start) engine::Log::Warning("The resend cooldown's start \"" + text + "\" is not a date: ignored.");
    return start;
}

} // namespace

void ResendRegister::Start() {
    if (!resendButton) return;
    engine::Ref<ResendRegister> self(this);
    _resendListener = resendButton->onClick.AddListener([self] {
        if (auto* me = self.get()) me->ResendEventButton();
    });
}

void ResendRegister::OnEnable() {
    auto start = StoredStart();
    if (!start || !timer) {
        ShowTimer(false);
        return;
    }
    // Counts from the stored start, not from now: with 60 seconds set and a start 20 seconds ago,
    // about 40 remain.
    timer->StartTimer(timeRemaining, *start, formatTimer, typeTimer);
    ShowTimer(true);
    if (resendButton) resendButton->interactable = false;
    Watch();
}

void ResendRegister::OnDestroy() {
    // Only while counting, so a finished cooldown's deleted key is not written back.
    if (_counting && timer) StoreStart(timer->startTime());
    if (timer && _finishedListener) timer->timeIsFinished.RemoveListener(_finishedListener);
    _finishedListener = 0;
    if (resendButton && _resendListener) resendButton->onClick.RemoveListener(_resendListener);
    _resendListener = 0;
}

void ResendRegister::RemapRefs(const engine::RefRemapper& map) {
    map(timer);
    UI::DropCopiedListener(map, resendButton, _resendListener);
    _finishedListener = 0;
    _counting = false;
}

void ResendRegister::ResendEventButton() {
    if (timer) {
        timer->StartTimer(timeRemaining, formatTimer, typeTimer);
        // Read after StartTimer, which sets the start being stored.
        StoreStart(timer->startTime());
        ShowTimer(true);
        if (resendButton) resendButton->interactable = false;
        Watch();
    }
    Manager::WindowManager::SetWindow(MirelSettings::tagAPI, "RegisterUserForm", true, false);
}

void ResendRegister::Watch() {
    _counting = true;
    // The subscription outlives each cooldown, so later ones reuse it; adding another would run
    // Finished twice.
    if (_finishedListener) return;
    engine::Ref<ResendRegister> self(this);
    _finishedListener = timer->timeIsFinished.AddListener([self] {
        if (auto* me = self.get()) me->Finished();
    });
}

void ResendRegister::Finished() {
    _counting = false;
    // Without this the next OnEnable would resume a cooldown that is over.
    engine::PlayerPrefs::DeleteKey(kDateStartTime);
    engine::PlayerPrefs::Save();
    ShowTimer(false);
    if (resendButton) resendButton->interactable = true;
}

void ResendRegister::ShowTimer(bool show) {
    if (timer) timer->gameObject()->SetActive(show);
}

void ResendRegister::StoreStart(const engine::DateTime& start) {
    engine::PlayerPrefs::SetString(kDateStartTime, start.ToString(kStoredFormat, engine::Culture::Invariant()));
    engine::PlayerPrefs::Save();
}

} // namespace Kovalto::Accounts
