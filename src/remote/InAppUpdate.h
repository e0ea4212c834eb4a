#pragma once
// The store's in-app update check, run by the start-up on old platform levels: an update the
// store offers is installed at once (immediate), and the start-up goes on only once a check has
// found the installed version up to date.
#include "engine/Routine.h"
#include "platform/store/IStoreService.h"

namespace Kovalto {

class InAppUpdate {
public:
    // False at process start; true once a check found no update available.
    static bool IsUpdate;
    static engine::Routine CheckForUpdate();

private:
    static engine::Routine ImmediateUpdate(platform::AppUpdateInfo info);
};

} // namespace Kovalto
