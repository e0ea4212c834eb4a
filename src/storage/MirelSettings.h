#pragma once
// The player's sound and music switches.
namespace Kovalto {

class MirelSettings {
public:
    static bool IsMusic();  // true when never set
    static void IsMusic(bool value);
    static bool IsSound();  // true when never set
    static void IsSound(bool value);
};

}  // namespace Kovalto
