// The phone's back key.
#include "app/Client.h"
#include "engine/GameObject.h"
#include "engine/ui/BackKey.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScreenDump.h"
#include "src/ui/Loading.h"
#include "src/ui/Popup.h"
#include "src/ui/Window.h"

namespace mirel::app {
namespace {

// The window or popup whose way out `button` is, walking up from the button.
template <class T, class IsExit> T* OwnerOf(engine::Button* button, IsExit isExit) {
    for (auto* o = button->gameObject(); o; o = o->parent())
        if (auto* owner = o->GetComponent<T>(); owner && isExit(*owner)) return owner;
    return nullptr;
}

// What the back key does on the top-most touchable button that is a way out: a screen's back
// button, a popup's close button, a window's escape or close button.
bool Back() {
    using Kovalto::Manager::Window;
    using Kovalto::Manager::Popup::Popup;
    for (auto* b : engine::ScreenDump::TouchableButtons()) {
        if (!b->IsInteractable()) continue;
        if (b->GetComponent<engine::BackKey>() ||
            OwnerOf<Popup>(b, [b](Popup& p) { return p.closeButton.get() == b && p.isOpen(); })) {
            b->Press();
            return true;
        }
        auto* window = OwnerOf<Window>(b, [b](Window& w) {
            return w.isActived() && (w.closeButton.get() == b || w.escapeButton.get() == b);
        });
        if (!window) continue;
        if (window->escapeButton.get() == b && window->typeEscape != Window::TypeEscape::NONE)
            window->Escape();
        else
            b->Press();
        return true;
    }
    return false;
}

void AddNavigationCommands(Client& client) {
    client.console().Add("back", "back", "the phone's back key: leave the window, popup or screen on top",
                         [&client](const std::vector<std::string>& a, auto&) {
                             if (!a.empty()) return CommandResult{false, "back takes no arguments"};
                             if (Kovalto::Loading::isShowing())
                                 return CommandResult{false, "the loading screen is up: wait, then go back"};
                             if (!Back())
                                 return CommandResult{false, "nothing to go back from on this screen"};
                             client.Settle();
                             return CommandResult{true, ""};
                         });
}

const bool registered = Client::RegisterCommands(AddNavigationCommands);

} // namespace
} // namespace mirel::app
