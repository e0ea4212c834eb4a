#pragma once
// The player's sound and music switches, and the tag of the reward layer's texts, windows and URLs.
#include "src/localization/LocalizeTag.h"

namespace Kovalto {

class MirelSettings {
public:
    static bool IsMusic(); // true when never set
    static void IsMusic(bool value);
    static bool IsSound(); // true when never set
    static void IsSound(bool value);

    static inline const Tag::LocalizeTag tagAPI{"API"};
};

} // namespace Kovalto
