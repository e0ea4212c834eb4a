/*
 * Connects the platform's disk-full event to a popup whose single button closes it. The shared
 * flag is set before the listener is added, so repeated Watch calls don't stack up popups.
 */
#include "src/ui/DiskFullNotice.h"

#include "engine/Reset.h"
#include "platform/DiskSpace.h"
#include "src/localization/LocalizeTag.h"
#include "src/localization/StringID.h"
#include "src/ui/PopupManager.h"

namespace Kovalto::UI {

namespace {
engine::ResetStatic<bool> watching;
}

void DiskFullNotice::Watch() {
    if (watching.Get()) return;
    watching.Get() = true;
    platform::DiskSpace::OnFull().AddListener([] {
        using Manager::Popup::ButtonStyle;
        using Manager::Popup::PopupManager;
        // The texts are looked up when the event fires, not when Watch is called.
        Tag::LocalizeTag api("API");
        Manager::Popup::PopupStyle style(LocalizeLanguage::StringID(api, 241).GetString(),
                                         LocalizeLanguage::StringID(api, 240).GetString(),
                                         {ButtonStyle(LocalizeLanguage::StringID(api, 5), [] { PopupManager::Close(); })});
        PopupManager::Show(style, "");
    });
}

} // namespace Kovalto::UI
