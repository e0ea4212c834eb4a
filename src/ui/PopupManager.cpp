/*
 * Keeps a shared set of popups, finds or creates the one asked for, fills it and shows it. Most
 * calls reach the state through S(), which on first use reads the default name and creates that
 * popup. Get returns the stored instance or makes a new one; Open fills it, shows it and records
 * it as current, which is what Close acts on. A missing template gives nullptr all the way up, so
 * callers must test the result.
 */
#include "src/ui/PopupManager.h"

#include "engine/Log.h"
#include "engine/Reset.h"
#include "src/ui/OverlayCanvas.h"
#include "src/ui/WindowTemplates.h"
#include "src/ui/WindowsSettings.h"

namespace Kovalto::Manager::Popup {
namespace {

struct State {
    bool initialized = false;
    engine::Ref<engine::GameObject> canvas;
    engine::Ref<engine::GameObject> prefab;
    engine::Ref<Popup> current;
    std::map<std::string, engine::Ref<Popup>> popups;
    std::string popupName;
};

// The state without its first-use setup. CreatePopup and canvasPopup take it from here because S()
// calls them while that setup is running.
State& Raw() {
    static engine::ResetStatic<State> state;
    return state.Get();
}

State& S() {
    auto& s = Raw();
    if (!s.initialized) {
        // Set before the popup is created, so a call back into S() during that work does not start
        // it again.
        s.initialized = true;
        s.popupName = WindowsSettings::Instance().popupName;
        PopupManager::CreatePopup(s.popupName);
    }
    return s;
}

Popup* Get(const std::string& name) {
    auto& popups = S().popups;
    auto it = popups.find(name);
    // An entry whose reference has become empty counts as missing and is replaced.
    if (it != popups.end() && it->second) return it->second.get();
    return PopupManager::CreatePopup(name);
}

Popup* Open(Popup* popup, const PopupStyle& style) {
    if (!popup) return nullptr;
    popup->SetValues(style);
    popup->Show();
    S().current = engine::Ref<Popup>(popup);
    return popup;
}

} // namespace

engine::GameObject* PopupManager::popupPrefab() {
    return S().prefab.get();
}
Popup* PopupManager::currentPopupOpen() {
    return S().current.get();
}
std::map<std::string, engine::Ref<Popup>>& PopupManager::dicPopup() {
    return S().popups;
}
std::string PopupManager::popupName() {
    return S().popupName;
}

engine::GameObject* PopupManager::canvasPopup() {
    auto& s = Raw();
    // Order 11 on layer "UI", scaled with the screen; made again if the old canvas is gone.
    if (!s.canvas) s.canvas = UI::OverlayCanvas::Create("CanvasPopup", {11, "UI", true})->ref();
    return s.canvas.get();
}

Popup* PopupManager::CreatePopup(const std::string& name) {
    auto& s = Raw();
    engine::GameObject* prefab = UI::WindowTemplates::Get(name);
    Popup* popup = nullptr;
    if (prefab) {
        s.prefab = prefab->ref();
        popup = UI::WindowTemplates::CreateHidden(prefab, canvasPopup())->GetComponent<Popup>();
    }
    if (!popup) {
        engine::Log::Error("The popup template \"" + name + "\" does not exist.");
        return nullptr;
    }
    s.popups[name] = engine::Ref<Popup>(popup);
    return popup;
}

Popup* PopupManager::Show(const PopupStyle& style, const std::string& namePopup) {
    // The typed empty function picks the overload for the default popup.
    if (namePopup.empty()) return Show(style, std::function<void()>());
    return Open(Get(namePopup), style);
}

Popup* PopupManager::Show(const PopupStyle& style, std::function<void()> action) {
    Popup* popup = Open(Get(S().popupName), style);
    if (popup && action && popup->closeButton) popup->closeButton->onClick.AddListener(std::move(action));
    return popup;
}

Popup* PopupManager::ShowPopup(const PopupStyle& style, std::function<void()> action) {
    Popup* popup = Open(Get(S().popupName), style);
    if (popup && action && popup->closeButton) {
        // This also removes the closing listener that Popup::Prepare added, so action itself has
        // to close the popup.
        popup->closeButton->onClick.RemoveAllListeners();
        popup->closeButton->onClick.AddListener(std::move(action));
    }
    return popup;
}

void PopupManager::Close() {
    auto& s = S();
    if (s.current) s.current->Close();
    s.current.Reset();
}

} // namespace Kovalto::Manager::Popup
