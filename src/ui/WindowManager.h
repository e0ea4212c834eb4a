#pragma once
// Opens and closes windows on the window canvas ("CanvasWindow", order 10) and keeps the current
// window and the list of open ones.
#include "engine/GameObject.h"
#include "src/localization/LocalizeTag.h"
#include "src/ui/Window.h"
#include "src/ui/WindowTransitionSettings.h"

#include <string>
#include <vector>

namespace Kovalto::Manager {

class WindowManager {
public:
    static Window* currentWindow();
    static std::vector<engine::Ref<Window>>& activeWindows();
    static engine::GameObject* canvasWindow();
    static float transitionDuration() { return 0.5f; }

    // Opens a new instance of the template `NameWindow` of `tag`; nullptr when the current window has
    // that name or the tag has no window settings. Throws for a name the tag's settings lack.
    static Window* SetWindow(const Tag::LocalizeTag& tag, const std::string& NameWindow,
                             bool closeCurrentWindow, bool isFadeTransition);
    // Opens a new instance of `window` (a template or an instance).
    static Window* SetWindow(Window* window, bool closeCurrentWindow, bool isFadeTransition);
    static Window* SetWindow(const WindowTransitionSettings& windowTransitionSettings);
    // After `delay` seconds (scaled), opens with close-current and no fade.
    static engine::RoutineHandle SetWindow(const Tag::LocalizeTag& tag, const std::string& NameWindow,
                                           float delay);

    static void CloseWindow();
    static void CloseWindow(const std::string& NameWindow);
    static void CloseWindow(Window* window);
    static void CloseActiveWindows();
    static void BackWindow(bool isFadeTransition);
    static bool IsCompleteApearceOnceWindow(const Tag::LocalizeTag& tag, const std::string& windowName);
};

} // namespace Kovalto::Manager
