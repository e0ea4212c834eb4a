#pragma once
// Message boxes on the popup canvas ("CanvasPopup", order 11, above the windows). One instance per
// popup name is made on first use and reused.
#include "engine/GameObject.h"
#include "src/ui/Popup.h"
#include "src/ui/PopupStyle.h"

#include <functional>
#include <map>
#include <string>

namespace Kovalto::Manager::Popup {

class PopupManager {
public:
    static engine::GameObject* popupPrefab();
    static Popup* currentPopupOpen();
    static std::map<std::string, engine::Ref<Popup>>& dicPopup();
    static std::string popupName();
    static engine::GameObject* canvasPopup();

    // An empty name shows the default popup. Returns the popup shown, nullptr when its template is missing.
    static Popup* Show(const PopupStyle& popupStyle, const std::string& namePopup);
    // The default popup; `action` joins the close button's listeners (they accumulate over calls).
    static Popup* Show(const PopupStyle& popupStyle, std::function<void()> action = nullptr);
    // The default popup; with an action, the close button runs only `action` from then on.
    static Popup* ShowPopup(const PopupStyle& popupStyle, std::function<void()> action = nullptr);
    static void Close();
    // Makes the popup `name` from its template, hidden; nullptr (logged) when there is no such template.
    static Popup* CreatePopup(const std::string& name);
};

} // namespace Kovalto::Manager::Popup
