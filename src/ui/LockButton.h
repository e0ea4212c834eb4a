#pragma once
// Beside a button: locks it while the player's points fail a comparison with a threshold (a
// product price, a cash amount in points). Nobody signed in counts as 0 points.
#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/ui/Button.h"

namespace Kovalto {

class LockButton : public engine::ComponentOf<LockButton> {
public:
    enum class TypeVariable { Float = 0, Int = 1 };
    enum class TypeCheck { less = 0, greater = 1, equal = 2, greater_equal = 3, less_equal = 4 };

    engine::Ref<engine::Button> button;
    engine::Event<> lockEvent;
    engine::Event<> unlockEvent;
    bool lockIfPref = false;
    TypeVariable typeVariable = TypeVariable::Float;
    TypeCheck typeCheck = TypeCheck::less;
    float valueCheck = 0;

    void Awake() override;
    void OnEnable() override;
    void RemapRefs(const engine::RefRemapper& map) override { map(button); }

    // What enabling does: with lockIfPref, unlocks when the comparison holds and locks otherwise.
    // For screens that set valueCheck after the lock woke.
    void CheckLock();
    void SetUnlock();
    void SetLock();
    // Whether the current points pass the comparison.
    bool Check() const;
    static bool Compare(TypeCheck typeCheck, float value, float valueCheck);
    // The lock beside `button` (added when missing), set to unlock from `points` up, and checked now.
    static LockButton* UnlockFrom(engine::Button& button, float points);
};

} // namespace Kovalto
