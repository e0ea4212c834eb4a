/*
 * Shows the purpose message, records whether its box is ticked and moves on to the window behind
 * it. OpenMain or Open chooses the preference key, the window's box passes each change to
 * SetBoolOpen, and the OK button ends in CloseModal. These steps share the static fields, so an
 * opening call has to come before the tick, or there is no key to store it under. For Open, the
 * one string is both the preference key and the name of the window to show next.
 */
#include "src/screens/PurposeManager.h"

#include "engine/Log.h"
#include "engine/PlayerPrefs.h"
#include "engine/Reset.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Button.h"
#include "src/storage/PlayerPrefsExtensions.h"
#include "src/ui/WindowManager.h"

namespace Kovalto::Screens {
namespace {

// Adds the reset hook once, however many methods ask for it. The hook also clears the flag, so the
// first use after a reset adds it again.
void RegisterReset() {
    static bool registered = false;
    if (registered) return;
    registered = true;
    engine::ResetHooks::Add([] {
        PurposeManager::checkbox = false;
        PurposeManager::ismain = false;
        PurposeManager::keyPrefsName.clear();
        registered = false;
    });
}

bool Accepted(const std::string& key) {
    return Core::Extensions::PlayerPrefsExtensions::GetBool(key, false);
}

} // namespace

bool PurposeManager::checkbox = false;
bool PurposeManager::ismain = false;
std::string PurposeManager::keyPrefsName;
Tag::LocalizeTag PurposeManager::tagModal("API");

void PurposeManager::OpenMain() {
    RegisterReset();
    if (Accepted(kMainKey)) return;
    keyPrefsName = kMainKey;
    ismain = true;
    Manager::WindowManager::SetWindow(tagModal, kWindowName, true, false);
}

void PurposeManager::Open(const std::string& keyPrefs) {
    RegisterReset();
    keyPrefsName = keyPrefs;
    ismain = false;
    // With keyPrefs "X", an accepted "X" opens window "X" directly; otherwise the message comes
    // first and CloseModal opens "X" later.
    Manager::WindowManager::SetWindow(tagModal, Accepted(keyPrefs) ? keyPrefs : std::string(kWindowName),
                                      true, false);
}

void PurposeManager::SetBoolOpen(bool ischeckbox) {
    RegisterReset();
    checkbox = ischeckbox;
    engine::Log::Info(std::string("Purpose message box: ") + (ischeckbox ? "true" : "false"));
    // With no key chosen, the tick lives only in checkbox and nothing is stored.
    if (keyPrefsName.empty()) return;
    Core::Extensions::PlayerPrefsExtensions::SetBool(keyPrefsName, ischeckbox);
    engine::PlayerPrefs::Save();
}

void PurposeManager::CloseModal(engine::Animator* anim) {
    if (!checkbox) {
        if (anim) anim->SetEnabled(true);
        return;
    }
    Manager::WindowManager::CloseWindow(kWindowName);
    // The main message has no window behind it, so its key must not be used as a window name.
    if (!ismain && !keyPrefsName.empty())
        Manager::WindowManager::SetWindow(tagModal, keyPrefsName, true, false);
    // The static outlives the window, so it is cleared to make the next message need its own tick.
    checkbox = false;
}

void PurposeManager::CloseModalMain(engine::Animator* anim) {
    if (!checkbox) {
        if (anim) anim->SetEnabled(true);
        return;
    }
    Manager::WindowManager::CloseWindow(kWindowName);
    checkbox = false;
}

void MainPurposeMessage::Awake() {
    // Bound here, so each instance of the window answers its own buttons.
    engine::Ref<MainPurposeMessage> self(this);
    if (checkButton)
        checkButton->onClick.AddListener([self] {
            if (self) self->CheckBox(!self->ticked());
        });
    if (buttonOk)
        buttonOk->onClick.AddListener([self] {
            if (self) self->CloseModal();
        });
}

void MainPurposeMessage::RemapRefs(const engine::RefRemapper& map) {
    map(checkButton);
    map(checkMark);
    map(agreeMsg);
    map(buttonOk);
}

void MainPurposeMessage::CheckBox(bool boolean) {
    _ticked = boolean;
    PurposeManager::SetBoolOpen(boolean);
    if (checkMark) checkMark->SetActive(boolean);
    // OK can be pressed only while the box is ticked; unticking disables it again.
    if (buttonOk) buttonOk->interactable = boolean;
}

void MainPurposeMessage::CloseModal() {
    if (!Core::Extensions::PlayerPrefsExtensions::GetBool(PurposeManager::kMainKey, false)) return;
    PurposeManager::CloseModal(agreeMsg ? agreeMsg->GetComponent<engine::Animator>() : nullptr);
}

void OpenMainPurPoseMessage::Start() {
    if (!Core::Extensions::PlayerPrefsExtensions::GetBool(PurposeManager::kMainKey, false))
        PurposeManager::OpenMain();
}

} // namespace Kovalto::Screens
