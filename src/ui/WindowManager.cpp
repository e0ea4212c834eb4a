/*
 * Turns requests for windows into instances and tracks them in one shared state: the current
 * window, the open list and the canvas. The SetWindow overloads all lead to the one taking a
 * Window, which clones it hidden, makes it current and then, at once or through the fader, closes
 * the old windows and shows the new one. Closing calls Window::Close, drops the list entry and
 * picks the next current window. A Ref to a destroyed window reads as empty, and such entries are
 * pruned on access.
 */
#include "src/ui/WindowManager.h"

#include "engine/Log.h"
#include "engine/Reset.h"
#include "src/core/AsyncStaticCoroutine.h"
#include "src/ui/Fader.h"
#include "src/ui/OverlayCanvas.h"
#include "src/ui/WindowManagerSettings.h"
#include "src/ui/WindowTemplates.h"

#include <algorithm>

namespace Kovalto::Manager {
namespace {

struct State {
    engine::Ref<Window> current;
    std::vector<engine::Ref<Window>> active;
    engine::Ref<engine::GameObject> canvas;
};

State& S() {
    static engine::ResetStatic<State> state;
    return state.Get();
}

// Removes empty entries along with the given window, so passing nullptr does nothing but prune.
void Forget(Window* window) {
    auto& a = S().active;
    a.erase(std::remove_if(a.begin(), a.end(),
                           [&](const engine::Ref<Window>& w) { return !w || w.get() == window; }),
            a.end());
}

// Tag and name are taken by value because the routine outlives the call that started it;
// references could dangle by the time the delay ends.
engine::Routine OpenLater(Tag::LocalizeTag tag, std::string name, float delay) {
    co_await engine::WaitForSeconds(delay);
    WindowManager::SetWindow(tag, name, true, false);
}

} // namespace

Window* WindowManager::currentWindow() {
    return S().current.get();
}

std::vector<engine::Ref<Window>>& WindowManager::activeWindows() {
    Forget(nullptr); // destroyed instances count as absent
    return S().active;
}

engine::GameObject* WindowManager::canvasWindow() {
    auto& s = S();
    // Created on first use, and again if the earlier canvas was destroyed, so fetch it for each
    // use and do not keep the pointer.
    if (!s.canvas) s.canvas = UI::OverlayCanvas::Create("CanvasWindow", {10, "UI", true})->ref();
    return s.canvas.get();
}

Window* WindowManager::SetWindow(const Tag::LocalizeTag& tag, const std::string& name, bool closeCurrent,
                                 bool fade) {
    Window* window = WindowManagerSettings::GetWindow(tag, name);
    if (!window) {
        engine::Log::Error("No window settings for the tag \"" + tag.tag + "\": \"" + name +
                           "\" cannot open.");
        return nullptr;
    }
    return SetWindow(window, closeCurrent, fade);
}

Window* WindowManager::SetWindow(const WindowTransitionSettings& s) {
    return SetWindow(s.tag, s.windowName, s.closeCurrentWindow, s.isFadeTransition);
}

engine::RoutineHandle WindowManager::SetWindow(const Tag::LocalizeTag& tag, const std::string& name,
                                               float delay) {
    return Core::Async::AsyncStaticCoroutine::StartAsyncCoroutine(OpenLater(tag, name, delay));
}

Window* WindowManager::SetWindow(Window* window, bool closeCurrent, bool fade) {
    if (!window) return nullptr;
    Window* current = currentWindow();
    // Instances keep their template's name, so comparing names works whether `window` is a
    // template or an instance.
    if (current && current->NameWindow() == window->NameWindow()) return nullptr;

    auto* go = UI::WindowTemplates::CreateHidden(window->gameObject(), canvasWindow());
    auto* instance = go->GetComponent<Window>();
    // Has to come before previousWindow is set below, since it empties that link.
    instance->ClearInstanceState();
    bool hiddenForGood = instance->appearOnce && instance->IsCompleteAppearOnce();
    // A completed appear-once window will not show, so it must not displace the current one. Any
    // other becomes current now, before the fade, so a second request for the same name during the
    // fade is turned away by the name check above.
    if (!hiddenForGood) {
        instance->previousWindow = engine::Ref<Window>(current);
        S().current = engine::Ref<Window>(instance);
    }

    engine::Ref<Window> ref(instance);
    // May run after a fade, when the instance could be gone already; the old windows are still
    // closed then, but nothing opens.
    auto complete = [ref, closeCurrent, fade] {
        // Must run before the new window joins the list, or it would be closed along with the old
        // ones.
        if (closeCurrent) CloseActiveWindows();
        if (!ref) return;
        ref->Show(fade);
        if (ref->appearOnce && ref->IsCompleteAppearOnce()) return;
        // Set again because another request may have changed the current window during the fade.
        S().current = ref;
        S().active.push_back(ref);
    };
    if (fade)
        Fade::Fader::Fade(transitionDuration(), complete);
    else
        complete();
    // With a fade, the caller gets the instance while it is still hidden.
    return instance;
}

void WindowManager::CloseWindow() {
    if (Window* current = currentWindow()) CloseWindow(current);
}

void WindowManager::CloseWindow(const std::string& name) {
    for (auto& w : activeWindows())
        if (w && w->NameWindow() == name) {
            CloseWindow(w.get());
            // Closing erases from the list being walked, so the loop must stop here. With several
            // windows of one name, the earliest opened is closed.
            return;
        }
    engine::Log::Warning("Window Not Exists!");
}

void WindowManager::CloseWindow(Window* window) {
    if (!window) return;
    window->Close();
    Forget(window);
    // Closing a window behind the current one leaves the current one as it is; a previous window
    // that is closing itself is not showing for long, so it cannot become current.
    if (S().current.get() != window) return;
    // If B was opened over A and A stayed open, closing B makes A current again. If A was closed
    // when B opened, nothing is current afterwards.
    Window* previous = window->previousWindow.get();
    S().current =
        engine::Ref<Window>(previous && previous->isActived() && !previous->isClosing() ? previous : nullptr);
}

void WindowManager::CloseActiveWindows() {
    // Walks a copy, with the shared list already emptied, because OnCloseWindow listeners may open
    // or close windows during the loop. The current window is not changed here.
    auto list = activeWindows();
    S().active.clear();
    for (auto& w : list)
        if (w) w->Close();
}

void WindowManager::BackWindow(bool fade) {
    Window* current = currentWindow();
    if (!current) return;
    // Same choice as Window::Back, but the caller decides on the fade. SetWindow then opens a new
    // instance of the target; the old one is not shown again.
    Window* target = current->paternWindow ? current->paternWindow.get() : current->previousWindow.get();
    if (target) SetWindow(target, true, fade);
}

bool WindowManager::IsCompleteApearceOnceWindow(const Tag::LocalizeTag& tag, const std::string& windowName) {
    // Reads the saved mark through the template, so no instance is made.
    Window* window = WindowManagerSettings::GetWindow(tag, windowName);
    return window && window->IsCompleteAppearOnce();
}

} // namespace Kovalto::Manager
