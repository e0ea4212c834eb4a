/*
 * Runs the life of one window. Active fires the opening event, shows the object and puts a
 * darkening backdrop behind it; Close fires the closing event, waits if the window is visible, and
 * ends in FinishClose, which removes the backdrop and hides or destroys the window. The _closing
 * flag ties the two together, since it turns away a second Close and lets a new showing cancel a
 * pending one. Back and Escape leave changes of window to WindowManager.
 */
#include "src/ui/Window.h"

#include "engine/Busy.h"
#include "engine/GameObject.h"
#include "engine/PlayerPrefs.h"
#include "engine/Time.h"
#include "engine/ui/RectTransform.h"
#include "src/core/AsyncStaticCoroutine.h"
#include "src/ui/CopiedListener.h"
#include "src/ui/IWindowReset.h"
#include "src/ui/WindowManager.h"

namespace Kovalto::Manager {
namespace {

// Takes the backdrop from opaque to half transparent in unscaled time, so a paused game does not
// hold it up. With a duration of 0.5, alpha is 0.75 after 0.25 s. The image is tested again after
// each wait because the window may close in the meantime, and the last line sets exactly 0.5 even
// for a zero duration or an overshooting frame.
engine::Routine FadeBackdrop(engine::Ref<engine::Image> image, float duration) {
    float t = 0;
    while (image && t < duration) {
        co_await engine::NextFrame();
        t += engine::Time::unscaledDeltaTime;
        if (image) image->color.a = engine::Lerp(1.f, 0.5f, duration > 0 ? t / duration : 1.f);
    }
    if (image) image->color.a = 0.5f;
}

} // namespace

std::string Window::NameWindow() const {
    return gameObject() ? gameObject()->name : std::string();
}

void Window::Awake() {
    // The listeners hold a Ref instead of `this`, so a press after the window is gone does
    // nothing.
    engine::Ref<Window> self(this);
    if (closeButton)
        _closeListener = closeButton->onClick.AddListener([self] {
            // Goes through the manager, not straight to Close, so that the open list and the
            // current window are updated as well.
            if (self) WindowManager::CloseWindow(self->NameWindow());
        });
    if (escapeButton)
        _escapeListener = escapeButton->onClick.AddListener([self] {
            if (self) self->Escape();
        });
}

void Window::RemapRefs(const engine::RefRemapper& map) {
    UI::DropCopiedListener(map, closeButton, _closeListener);
    UI::DropCopiedListener(map, escapeButton, _escapeListener);
    map(paternWindow);
    map(previousWindow);
    map(backFade);
}

std::string Window::Describe() const {
    return _isActived ? "window " + NameWindow() : std::string();
}

void Window::ClearInstanceState() {
    _isActived = false;
    _closing = false;
    _closeRoutine = {};
    previousWindow.Reset();
    backFade.Reset();
    isFadeTransitionOnActive = false;
}

// An appear-once window already marked complete is not activated; it fires OnAfterAppearOnceWindow
// instead.
void Window::Show(bool fade) {
    if (!appearOnce || !IsCompleteAppearOnce())
        Active(fade);
    else
        OnAfterAppearOnceWindow.Invoke();
}

void Window::Active(bool fade) {
    // Showing again cancels a close still waiting out its delay (a reused popup).
    if (_closing) {
        _closeRoutine.Stop();
        _closing = false;
    }
    // Fires before the object is activated, so on a first opening the listeners run while the
    // window is still hidden.
    OnActiveWindow.Invoke();
    gameObject()->SetActive(true);
    _isActived = true;
    // The backdrop kept from a cancelled close is used again, so a second one is not stacked on
    // it.
    if (isBackFade && !backFade) CreateBackFade();
    isFadeTransitionOnActive = fade;
}

void Window::CreateBackFade() {
    engine::GameObject* parent = gameObject()->parent();
    auto* go = engine::GameObject::Create("Fader_" + NameWindow(), parent);
    auto* rect = go->AddComponent<engine::RectTransform>();
    rect->Stretch();
    rect->localScale = engine::Vector3::one();
    auto* image = go->AddComponent<engine::Image>();
    image->color = engine::Color::black();
    // Takes the window's own place among its siblings, so that it sits behind the window instead
    // of covering it.
    go->SetSiblingIndex(gameObject()->GetSiblingIndex());
    backFade = engine::Ref<engine::Image>(image);
    // Not started on this window, because hiding the window would stop the fade; the routine ends
    // by itself once the image is gone.
    Core::Async::AsyncStaticCoroutine::StartAsyncCoroutine(FadeBackdrop(backFade, duration));
}

void Window::Close() {
    if (_closing) return;
    // Set before OnCloseWindow fires, so a listener that calls Close again returns at once.
    _closing = true;
    if (gameObject()->activeInHierarchy()) {
        _closeRoutine = StartRoutine(CloseWindowCoroutine(destroyOnClose));
    } else {
        // Hidden already: nothing to wait for.
        OnCloseWindow.Invoke();
        FinishClose(destroyOnClose);
    }
}

engine::Routine Window::CloseWindowCoroutine(bool isDestroy) {
    engine::Busy::Hold busy; // the screen is about to change
    // Fires ahead of the wait, so listeners have delayClose seconds, 0.3 by default, before the
    // window goes.
    OnCloseWindow.Invoke();
    co_await engine::WaitForSeconds(delayClose);
    FinishClose(isDestroy);
}

void Window::FinishClose(bool isDestroy) {
    _closing = false;
    // The backdrop is a sibling of the window, not a child, so hiding or destroying the window
    // would leave it on screen.
    if (backFade) engine::Destroy(backFade->gameObject());
    backFade.Reset();
    _isActived = false;
    if (isDestroy) engine::Destroy(gameObject());
    // Hiding stops this window's routines, the close routine included, so it comes last.
    gameObject()->SetActive(false);
}

void Window::Back() {
    // The pattern window wins over the previous one. The fade passed on is the one this window was
    // opened with.
    Window* target = paternWindow ? paternWindow.get() : previousWindow.get();
    if (target) WindowManager::SetWindow(target, true, isFadeTransitionOnActive);
}

void Window::Escape() {
    // An escape button that is also the close button would press itself forever.
    if (_escaping) return;
    _escaping = true;
    // Clears the flag on each way out, exceptions included; otherwise one throw would leave Escape
    // dead for this window.
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{_escaping};
    switch (typeEscape) {
    case TypeEscape::NONE:
        break;
    case TypeEscape::BACK:
        // Unlike Back, this ignores paternWindow and does not fade.
        if (previousWindow) WindowManager::SetWindow(previousWindow.get(), true, false);
        break;
    case TypeEscape::CLOSE:
        // Fires the button's own event, so its other listeners run just as they do for a press.
        if (closeButton) closeButton->onClick.Invoke();
        break;
    case TypeEscape::PATERN_WINDOW:
        if (paternWindow) WindowManager::SetWindow(paternWindow.get(), true, false);
        break;
    }
}

// Saved under appearOncePrefsKey, so windows that share a key are completed together. A missing
// key reads as 0, which is not complete.
void Window::CompleteAppearOnce() {
    engine::PlayerPrefs::SetInt(appearOncePrefsKey, 2);
    engine::PlayerPrefs::Save();
}

bool Window::IsCompleteAppearOnce() const {
    return engine::PlayerPrefs::GetInt(appearOncePrefsKey, 0) == 2;
}

void Window::Reset() {
    for (auto* c : gameObject()->GetComponentsInChildren<engine::Component>(true))
        if (auto* r = dynamic_cast<IWindowReset*>(c)) r->ResetWindow();
}

} // namespace Kovalto::Manager
