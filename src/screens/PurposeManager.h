#pragma once
// The purpose message ("GameStartMessage") new players must accept, and the general form that shows
// it in front of another window until its box is ticked. The tick is stored at once as the bool
// preference `keyPrefsName`.
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "src/localization/LocalizeTag.h"

#include <string>

namespace engine {
class Animator;
class Button;
} // namespace engine

namespace Kovalto::Screens {

class PurposeManager {
public:
    static constexpr const char* kWindowName = "GameStartMessage";
    static constexpr const char* kMainKey = "MainPurposeMessageAccepted";

    static bool checkbox;
    static bool ismain;
    static std::string keyPrefsName;
    static Tag::LocalizeTag tagModal;

    static void OpenMain();
    static void Open(const std::string& keyPrefs);
    static void SetBoolOpen(bool ischeckbox);
    static void CloseModal(engine::Animator* anim);
    static void CloseModalMain(engine::Animator* anim);
};

// On the purpose window: the agreement box and the OK button.
class MainPurposeMessage : public engine::ComponentOf<MainPurposeMessage> {
public:
    engine::Ref<engine::GameObject> checkMark;
    engine::Ref<engine::GameObject> agreeMsg; // holds the hint's animation player
    engine::Ref<engine::Button> buttonOk;
    engine::Ref<engine::Button> checkButton; // the agreement box
    bool haveWindowToOpen = false;
    std::string windowToOpen;
    std::string keyPrefs;

    void Awake() override;
    void RemapRefs(const engine::RefRemapper& map) override;
    void CheckBox(bool boolean);
    void CloseModal();
    bool ticked() const { return _ticked; }

private:
    bool _ticked = false;
};

// On the home screen: opens the purpose message until it has been accepted.
class OpenMainPurPoseMessage : public engine::ComponentOf<OpenMainPurPoseMessage> {
public:
    void Start() override;
};

} // namespace Kovalto::Screens
