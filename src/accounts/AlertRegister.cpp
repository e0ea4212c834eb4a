/*
 * Decides whether the registration reminder is due and shows it when the screen is free. Start
 * compares the date kept in PlayerPrefs with the present and, when enough time has passed, sets
 * _pending and _dueAt; Update then waits on those two and opens the popup. The stored date is the
 * start of the current interval, and showing the popup renews it.
 */
#include "src/accounts/AlertRegister.h"

#include "engine/PlayerPrefs.h"
#include "engine/text/Culture.h"
#include "engine/text/DateTime.h"
#include "src/database/User.h"
#include "engine/Time.h"
#include "src/ui/Loading.h"
#include "src/ui/Popup.h"
#include "src/ui/PopupManager.h"
#include "src/ui/WindowManager.h"

namespace Kovalto::Accounts {

using Manager::Popup::ButtonStyle;
using Manager::Popup::PopupManager;
using Manager::Popup::PopupStyle;

namespace {
// Used for both writing and exact parsing, so after a change here dates already stored may no
// longer parse, which starts the interval anew.
constexpr const char* kFormat = "yyyy-MM-ddTHH:mm:ss";
}

void AlertRegister::Start() {
    const auto& invariant = engine::Culture::Invariant();
    engine::DateTime now = engine::DateTime::Now();
    std::string stored = engine::PlayerPrefs::GetString(kDateAlertRegister, "");
    // A missing or unreadable date counts as now: no reminder until a whole interval has passed.
    auto last = engine::DateTime::ParseExact(stored, kFormat, invariant);
    double minutes = last ? (now - *last).TotalMinutes() : 0;

    if (engine::PlayerPrefs::GetInt(kFirstGamePlayAlert, 0) == 0) {
        engine::PlayerPrefs::SetInt(kFirstGamePlayAlert, 1);
        engine::PlayerPrefs::SetString(kDateAlertRegister, now.ToString(kFormat, invariant));
        return;
    }
    if (!last) {
        // Unreadable (or lost): the interval starts again now rather than never ending.
        engine::PlayerPrefs::SetString(kDateAlertRegister, now.ToString(kFormat, invariant));
        return;
    }
    // Neither this return nor the next touches the stored date, so the time already passed keeps
    // counting towards a later Start.
    if (!DataBase::User::isLoginAnonymous()) return;
    // With the default of 60, 59.9 minutes is too early and 60 is enough.
    if (minutes < timeToActiveAlertRegister) return;
    _pending = true;
    _dueAt = engine::Time::unscaledTime + kDelaySeconds;
}

void AlertRegister::Update() {
    if (!_pending || engine::Time::unscaledTime < _dueAt) return;
    auto* popup = PopupManager::currentPopupOpen();
    if ((popup && popup->isOpen()) || Manager::WindowManager::currentWindow() || Loading::isShowing()) return;
    // Cleared before the check below, so a player who is no longer anonymous drops the reminder
    // instead of being tested again each frame.
    _pending = false;
    if (!DataBase::User::isLoginAnonymous()) return; // registered or signed out meanwhile
    engine::PlayerPrefs::SetString(kDateAlertRegister,
                                   engine::DateTime::Now().ToString(kFormat, engine::Culture::Invariant()));
    PopupManager::Show(PopupStyle("Você pode ganhar +35 pontos agora mesmo, apenas fazendo seu primeiro login!",
                                  "Alerta!", {ButtonStyle("OK", [] { PopupManager::Close(); })}),
                       namePopup);
}

} // namespace Kovalto::Accounts
