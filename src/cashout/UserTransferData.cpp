/*
 * Shows a yes/no question whose answers are supplied by the caller. Awake records this instance as
 * the current one and ties each button once to YesBtn or NoBtn, which fire yesEvent or noEvent.
 * SetData swaps only the listeners of those events, so the button wiring stays untouched between
 * questions.
 */
#include "src/cashout/UserTransferData.h"

#include "engine/Reset.h"
#include "src/ui/CopiedListener.h"

namespace Kovalto::CashOut {

namespace {
engine::Ref<UserTransferData>& Last() {
    static engine::ResetStatic<engine::Ref<UserTransferData>> last;
    return last.Get();
}
} // namespace

UserTransferData* UserTransferData::instance() {
    return Last().get();
}

void UserTransferData::Awake() {
    // A later instance replaces an earlier one here; OnDestroy need not clear the slot, since the
    // Ref no longer yields an object that is gone.
    Last() = engine::Ref<UserTransferData>(this);
    engine::Ref<UserTransferData> self(this);
    if (yesButton)
        _yesListener = yesButton->onClick.AddListener([self] {
            if (auto* me = self.get()) me->YesBtn();
        });
    if (noButton)
        _noListener = noButton->onClick.AddListener([self] {
            if (auto* me = self.get()) me->NoBtn();
        });
}

void UserTransferData::OnDestroy() {
    // A button may be gone before this component, so both the Ref and the id are checked.
    if (yesButton && _yesListener) yesButton->onClick.RemoveListener(_yesListener);
    if (noButton && _noListener) noButton->onClick.RemoveListener(_noListener);
    _yesListener = _noListener = 0;
}

void UserTransferData::RemapRefs(const engine::RefRemapper& map) {
    map(text);
    UI::DropCopiedListener(map, yesButton, _yesListener);
    UI::DropCopiedListener(map, noButton, _noListener);
}

void UserTransferData::SetData(const std::string& showTxt, std::function<void()> yesBtnAction,
                               std::function<void()> noBtnAction) {
    if (text) text->text = showTxt;
    // Clearing first keeps actions from piling up: after SetData with A and then with B, a press
    // runs only B. An empty action leaves its button without effect.
    yesEvent.RemoveAllListeners();
    noEvent.RemoveAllListeners();
    if (yesBtnAction) yesEvent.AddListener(std::move(yesBtnAction));
    if (noBtnAction) noEvent.AddListener(std::move(noBtnAction));
}

void UserTransferData::YesBtn() {
    yesEvent.Invoke();
}

void UserTransferData::NoBtn() {
    noEvent.Invoke();
}

} // namespace Kovalto::CashOut
