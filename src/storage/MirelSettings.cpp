/*
 * Keeps the music and sound switches as plain text entries, "IsMusic_Bool" and "IsSound_Bool";
 * nothing is cached here, so each getter call reads the store again.
 */
#include "src/storage/MirelSettings.h"

#include "src/storage/PlayerPrefsExtensions.h"

namespace Kovalto {

using Core::Extensions::PlayerPrefsExtensions;

bool MirelSettings::IsMusic() {
    return PlayerPrefsExtensions::GetBool("IsMusic", true);
}
void MirelSettings::IsMusic(bool value) {
    PlayerPrefsExtensions::SetBool("IsMusic", value);
}
bool MirelSettings::IsSound() {
    return PlayerPrefsExtensions::GetBool("IsSound", true);
}
void MirelSettings::IsSound(bool value) {
    PlayerPrefsExtensions::SetBool("IsSound", value);
}

} // namespace Kovalto
