/*
 * Reads 0 until a version is stored; the setter leaves PlayerPrefs::Save to its caller.
 */
#include "src/remote/VersionLevel.h"

#include "engine/PlayerPrefs.h"

namespace Kovalto {

int VersionLevel::levelsPackVersionCode() {
    return engine::PlayerPrefs::GetInt(kKey, 0);
}

void VersionLevel::levelsPackVersionCode(int value) {
    engine::PlayerPrefs::SetInt(kKey, value);
}

} // namespace Kovalto
