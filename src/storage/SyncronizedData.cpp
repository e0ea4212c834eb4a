/*
 * Keeps one flag as the plain text entry "IsFailedLastSyncronized_Bool"; it reads as false until a
 * first value is written.
 */
#include "src/storage/SyncronizedData.h"

#include "src/storage/PlayerPrefsExtensions.h"

namespace Kovalto {

using Core::Extensions::PlayerPrefsExtensions;

bool SyncronizedData::IsFailedLastSyncronized() {
    return PlayerPrefsExtensions::GetBool("IsFailedLastSyncronized", false);
}

void SyncronizedData::IsFailedLastSyncronized(bool value) {
    PlayerPrefsExtensions::SetBool("IsFailedLastSyncronized", value);
}

} // namespace Kovalto
