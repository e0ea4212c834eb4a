/*
 * Keeps a button's interactable state in step with a points comparison. Waking finds the button
 * beside the component and unlocks it; enabling then runs the test through CheckLock, which ends
 * in SetUnlock or SetLock. Points are read at that moment, so a later change shows at the next
 * CheckLock or enabling.
 */
#include "src/ui/LockButton.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "src/database/Player.h"

namespace Kovalto {

void LockButton::Awake() {
    button = engine::Ref<engine::Button>(GetComponent<engine::Button>());
    SetUnlock();
}

void LockButton::OnEnable() {
    CheckLock();
}

void LockButton::CheckLock() {
    // Without lockIfPref the state stays as Awake or the last caller left it.
    if (!lockIfPref) return;
    if (Check())
        SetUnlock();
    else
        SetLock();
}

void LockButton::SetUnlock() {
    if (button) button->interactable = true;
    unlockEvent.Invoke();
}

void LockButton::SetLock() {
    if (button) button->interactable = false;
    lockEvent.Invoke();
}

bool LockButton::Compare(TypeCheck typeCheck, float v, float c) {
    switch (typeCheck) {
    case TypeCheck::less:
        return v < c;
    case TypeCheck::greater:
        return v > c;
    case TypeCheck::equal:
        return v == c;
    case TypeCheck::greater_equal:
        return v >= c;
    case TypeCheck::less_equal:
        return v <= c;
    }
    return false;
}

bool LockButton::Check() const {
    // Both variable kinds read the ledger's sum.
    auto player = DataBase::Player::current;
    int points = player ? player->GetPointsProtected() : 0;
    engine::Log::Info("RESULT:: " + std::to_string(points));
    return Compare(typeCheck, static_cast<float>(points), valueCheck);
}

LockButton* LockButton::UnlockFrom(engine::Button& button, float points) {
    auto* lock = button.GetComponent<LockButton>();
    if (!lock) lock = button.gameObject()->AddComponent<LockButton>();
    lock->lockIfPref = true;
    lock->typeCheck = TypeCheck::greater_equal;
    lock->valueCheck = points;
    // Run here because an enabling may already have tested the old settings. With points = 500, a
    // sum of 499 locks and 500 unlocks.
    lock->CheckLock();
    return lock;
}

} // namespace Kovalto
