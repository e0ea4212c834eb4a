#pragma once
// Small screen components: the coming-soon notice, the game logo, the level-complete balance text
// and the map's play loader.
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Routine.h"
#include "engine/ui/Text.h"
#include "src/localization/StringID.h"

class LoadingBar;

namespace engine {
class Image;
}

namespace Kovalto::Screens {

class PopupComingSoon : public engine::ComponentOf<PopupComingSoon> {
public:
    LocalizeLanguage::StringID header, message;
    // The default popup with the two texts and one "OK" that closes it.
    void ShowPopupComingSoonButton();
};

// Gives the game settings' logo to the picture, when both are set.
class SetSpriteGameLogo : public engine::ComponentOf<SetSpriteGameLogo> {
public:
    engine::Ref<engine::Image> render;
    engine::Ref<engine::Image> image;
    void Awake() override;
    void RemapRefs(const engine::RefRemapper& map) override {
        map(render);
        map(image);
    }
};

// The level-complete balance text: OnWin puts the value it is given in `saldoText`.
class MenuComplete : public engine::ComponentOf<MenuComplete> {
public:
    engine::Ref<engine::Text> saldoText;
    engine::Ref<engine::Text> pointsText;
    void OnWin(const std::string& value) {
        if (saldoText) saldoText->text = value;
    }
    void RemapRefs(const engine::RefRemapper& map) override {
        map(saldoText);
        map(pointsText);
    }
};

// The play loader: the cover fades in, the game scene loads behind the bar, and the bar never
// jumps: it shows 99 before 100. On a root object of its own it survives the change of scene,
// fades the cover out over the new scene and then goes away.
class GUIEvents : public engine::ComponentOf<GUIEvents> {
public:
    static constexpr int kGameSceneIndex = 2;

    engine::Ref<LoadingBar> loadingBar;
    engine::Ref<engine::GameObject> cover; // the transition cover, faded by its canvas group
    float faderDuration = 0.5f;

    void RemapRefs(const engine::RefRemapper& map) override;
    void Play();
    engine::Routine PlayRoutine();
    bool playing() const { return _playing; }

private:
    bool _playing = false;
};

} // namespace Kovalto::Screens
