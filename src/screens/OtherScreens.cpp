#include "src/screens/OtherScreens.h"

#include "engine/Busy.h"

#include "engine/Scene.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Tween.h"
#include "src/core/GameSettings.h"
#include "src/ui/LoadingBar.h"
#include "src/ui/PopupManager.h"
#include <cmath>

namespace Kovalto::Screens {

void PopupComingSoon::ShowPopupComingSoonButton() {
    using namespace Manager::Popup;
    PopupManager::Show(PopupStyle(message.GetString(), header.GetString(),
                                  {ButtonStyle("OK", [] { PopupManager::Close(); })}),
                       std::function<void()>());
}

void SetSpriteGameLogo::Awake() {
    const std::string& logo = GameSettings::Instance().gameLogo;
    if (logo.empty()) return;
    auto sprite = engine::Sprite::Create(engine::Texture2D::Black(), {}, {0.5f, 0.5f}, logo);
    if (render) render->sprite = sprite;
    if (image) image->sprite = sprite;
}

void GUIEvents::RemapRefs(const engine::RefRemapper& map) {
    map(loadingBar);
    map(cover);
}

void GUIEvents::Play() {
    if (_playing) return;
    // The last fade happens on the map, so a loader of its own root goes along with the change.
    if (!gameObject()->parent()) engine::DontDestroyOnLoad(gameObject());
    StartRoutine(PlayRoutine());
}

engine::Routine GUIEvents::PlayRoutine() {
    _playing = true;
    engine::Busy::Hold hold;
    float speed = faderDuration > 0 ? 1 / faderDuration : 1000;
    auto in = engine::FadeIn(cover, speed, engine::FadeInput::FromStart);
    co_await std::move(in);
    if (loadingBar) loadingBar->Show();
    auto load = engine::SceneManager::LoadSceneAsync(kGameSceneIndex);
    if (load) load->allowSceneActivation = false;
    auto out = engine::FadeOut(cover, speed);
    co_await std::move(out);
    // The load stops at 0.9 until activation is allowed: 0.9 reads as 99 %, and the smoothing
    // lands on it exactly, so 99 is shown before the bar moves on.
    while (loadingBar && loadingBar->currentPercent() < 99) {
        loadingBar->SetPercent((load ? load->progress : 0.9f) / 0.9f * 99);
        co_await engine::NextFrame();
    }
    // The bar smooths its way to 100 while the cover closes.
    auto closing = StartRoutine(engine::FadeIn(cover, speed, engine::FadeInput::FromStart));
    while (closing.IsRunning() || (loadingBar && loadingBar->currentPercent() < 100)) {
        if (loadingBar) loadingBar->SetPercent(100);
        co_await engine::NextFrame();
    }
    if (load) load->allowSceneActivation = true;
    while (load && !load->isDone)
        co_await engine::NextFrame();
    if (loadingBar) loadingBar->Close();
    auto last = engine::FadeOut(cover, speed);
    co_await std::move(last);
    _playing = false;
    // Carried over to the next scene, it has done its work there.
    if (gameObject()->scene() == engine::SceneManager::PersistentScene()) engine::Destroy(gameObject());
}

} // namespace Kovalto::Screens
