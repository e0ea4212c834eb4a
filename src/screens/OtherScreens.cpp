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
    StartRoutine(PlayRoutine());
}

engine::Routine GUIEvents::PlayRoutine() {
    _playing = true;
    engine::Busy::Hold hold;
    float speed = faderDuration > 0 ? 1 / faderDuration : 1000;
    auto in = engine::FadeIn(cover, speed);
    co_await std::move(in);
    if (loadingBar) loadingBar->Show();
    auto load = engine::SceneManager::LoadSceneAsync(kGameSceneIndex);
    if (load) load->allowSceneActivation = false;
    auto out = engine::FadeOut(cover, speed);
    co_await std::move(out);
    // The load stops at 0.9 until activation is allowed: 0.9 reads as 99 %.
    while (loadingBar && std::lround(loadingBar->currentPercent()) < 99) {
        loadingBar->SetPercent((load ? load->progress : 0.9f) / 0.9f * 99);
        co_await engine::NextFrame();
    }
    // The bar smooths its way to 100 while the cover closes.
    auto closing = StartRoutine(engine::FadeIn(cover, speed));
    while (closing.IsRunning() || (loadingBar && std::lround(loadingBar->currentPercent()) < 100)) {
        if (loadingBar) loadingBar->SetPercent(100);
        co_await engine::NextFrame();
    }
    if (load) load->allowSceneActivation = true;
    auto last = engine::FadeOut(cover, speed);
    co_await std::move(last);
    _playing = false;
}

} // namespace Kovalto::Screens
