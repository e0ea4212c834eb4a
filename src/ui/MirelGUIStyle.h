#pragma once
// The two ready-made popups: the generic error and the sign-up prompt for anonymous players.
#include "src/localization/LocalizeTag.h"

#include <string>

namespace Kovalto {

class MirelGUIStyle {
public:
    // An empty name uses the default popup.
    static void ShowPopupError(const std::string& popupName = "");
    static void ShowPopupAnonymous(const std::string& popupName = "",
                                   const Tag::LocalizeTag& tag = Tag::LocalizeTag("API"));
};

} // namespace Kovalto
