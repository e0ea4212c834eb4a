/*
 * Turns amounts into pt-BR money texts, shows one-button message popups with an optional follow-up
 * action, and keeps one busy flag per request kind. The money texts all go through MoneyText, and
 * ShowOkPopupClosing is ShowOkPopup with a hook added to the close button. The flags sit in one
 * static array shared by all callers, so a Begin that returned true must be paired with an End
 * when the reply arrives, or that kind stays blocked.
 */
#include "src/rewards/RewardsCommon.h"

#include "engine/Log.h"
#include "engine/Reset.h"
#include "engine/text/Culture.h"
#include "engine/text/Format.h"
#include "src/database/Player.h"
#include "src/ui/PopupManager.h"

#include <array>
#include <memory>

namespace Kovalto::Rewards {

using Manager::Popup::ButtonStyle;
using Manager::Popup::PopupManager;
using Manager::Popup::PopupStyle;

std::string MoneyText(float value) {
    return engine::FormatC(engine::Culture::PtBR(), "{0:F2}", static_cast<double>(value)).value_or("");
}

std::string FormatMoney(const std::string& format, float value) {
    auto r = engine::Format(format, MoneyText(value));
    return r.value_or(format);
}

std::string MinimumToWithdrawText(float minRescueValue) {
    return "Você precisa ter no mínimo R$" + MoneyText(minRescueValue) + " disponível para sacar.";
}

std::string CurrentPlayerId() {
    auto player = DataBase::Player::current;
    return player ? player->id : std::string();
}

void ShowOkPopup(const std::string& popupName, const std::string& header, const std::string& message,
                 std::function<void()> after) {
    // Closes first and runs `after` second, so a popup opened by `after` is not hit by this Close.
    PopupStyle style(message, header, {ButtonStyle("OK", [after] {
                         PopupManager::Close();
                         if (after) after();
                     })});
    PopupManager::Show(style, popupName);
}

void ShowOkPopupClosing(const std::string& popupName, const std::string& header, const std::string& message,
                        std::function<void()> after) {
    // OK and the close button hold copies of `once` that share this flag: whichever is pressed
    // first runs `after`, the other finds it set.
    auto done = std::make_shared<bool>(false);
    auto once = [done, after] {
        if (*done) return;
        *done = true;
        if (after) after();
    };
    ShowOkPopup(popupName, header, message, once);
    auto* popup = PopupManager::currentPopupOpen();
    if (!popup || !popup->closeButton) return;
    // The close button is shared by every later message of this popup: the hook removes itself.
    auto id = std::make_shared<int>(0);
    // The listener needs its own id to remove itself, but AddListener returns it only once the
    // lambda exists, so a shared int carries it in. The button is tested again after once(), which
    // may have destroyed it.
    engine::Ref<engine::Button> button = popup->closeButton;
    *id = popup->closeButton->onClick.AddListener([once, id, button] {
        once();
        if (button) button->onClick.RemoveListener(*id);
    });
}

namespace {
engine::ResetStatic<std::array<bool, static_cast<size_t>(RequestKind::Count)>> inFlight;
}

bool RequestsInFlight::Busy(RequestKind kind) { return inFlight.Get()[static_cast<size_t>(kind)]; }

bool RequestsInFlight::Begin(RequestKind kind) {
    auto& flag = inFlight.Get()[static_cast<size_t>(kind)];
    if (flag) {
        engine::Log::Warning("A request of this kind is already under way: " + std::to_string(static_cast<int>(kind)));
        return false;
    }
    flag = true;
    return true;
}

void RequestsInFlight::End(RequestKind kind) { inFlight.Get()[static_cast<size_t>(kind)] = false; }

} // namespace Kovalto::Rewards
