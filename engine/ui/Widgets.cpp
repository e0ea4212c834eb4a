// Behaviour of the small widgets whose rules need the object tree.
#include "engine/GameObject.h"
#include "engine/Reset.h"
#include "engine/ui/AudioMixer.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

#include <memory>

namespace engine {

// Decides when text, buttons and toggles count as visible or pressable, and hands out audio mixers
// by name. A widget's own flags and the CanvasGroup answer for its object both have a say, and a
// press is checked before it changes or calls anything. Button labels are built from the child
// texts that pass the same visibility check.
bool Text::IsVisible() const {
    return isActiveAndEnabled() && !text.empty() && color.a > 0 &&
           CanvasGroup::EffectiveAlpha(gameObject()) > 0;
}

bool Button::IsInteractable() const {
    return interactable && CanvasGroup::GroupsAllowInteraction(gameObject());
}

bool Button::Press() {
    if (!isActiveAndEnabled() || !IsInteractable()) return false;
    onClick.Invoke();
    return true;
}

std::string Button::Label() const {
    std::string out;
    if (!gameObject()) return out;
    for (Text* t : gameObject()->GetComponentsInChildren<Text>()) {
        if (!t->IsVisible()) continue;
        if (!out.empty()) out += ' ';
        out += t->text;
    }
    return out;
}

bool Toggle::Press() {
    if (!isActiveAndEnabled() || !interactable || !CanvasGroup::GroupsAllowInteraction(gameObject()))
        return false;
    SetIsOn(!isOn);
    return true;
}

namespace {
std::map<std::string, std::unique_ptr<AudioMixer>>& Mixers() {
    static ResetStatic<std::map<std::string, std::unique_ptr<AudioMixer>>> mixers;
    return mixers.Get();
}
} // namespace

AudioMixer& AudioMixer::Named(const std::string& name) {
    auto& all = Mixers();
    // Indexing inserts an empty pointer for a name not seen before, so the first request creates
    // the mixer and later ones get the same object.
    auto& slot = all[name];
    if (!slot) slot = std::make_unique<AudioMixer>(name);
    return *slot;
}

} // namespace engine
