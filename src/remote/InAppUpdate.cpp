/*
 * Checks the store for an app update and starts one when it is available. CheckForUpdate and
 * ImmediateUpdate call each other until a check fails or finds no available update; only the
 * latter sets IsUpdate to true. Failures are logged and shown in a popup, and leave IsUpdate as it
 * was.
 */
#include "src/remote/InAppUpdate.h"

#include "engine/Log.h"
#include "engine/Reset.h"
#include "platform/Services.h"
#include "src/ui/MirelGUIStyle.h"

namespace Kovalto {

bool InAppUpdate::IsUpdate = false;

namespace {

// The update manager, taken when the class is first used in a run.
std::shared_ptr<platform::IStoreService> Manager() {
    static engine::ResetStatic<std::shared_ptr<platform::IStoreService>> manager;
    auto& m = manager.Get();
    if (!m) {
        engine::ResetHooks::Add([] { InAppUpdate::IsUpdate = false; });
        m = platform::Services::Store();
    }
    return m;
}

void Failed(platform::StoreError error) {
    engine::Log::Error(std::string("In App Update Error:") + platform::StoreErrorName(error));
    MirelGUIStyle::ShowPopupError("");
}

} // namespace

engine::Routine InAppUpdate::CheckForUpdate() {
    auto store = Manager();
    if (!store) {
        Failed(platform::StoreError::ErrorPlayStoreNotFound);
        co_return;
    }
    auto info = store->GetAppUpdateInfo();
    co_await info->task;
    if (!info->isSuccessful()) {
        Failed(info->error);
        co_return;
    }
    if (info->result.updateAvailability == platform::UpdateAvailability::UpdateAvailable) {
        auto update = ImmediateUpdate(info->result);
        co_await std::move(update);
        co_return;
    }
    // Reached when the check succeeded and there is nothing to install, so true means the check is
    // passed, not that an update is waiting.
    IsUpdate = true;
}

engine::Routine InAppUpdate::ImmediateUpdate(platform::AppUpdateInfo info) {
    // Not tested for null: CheckForUpdate calls this only after it has got a store.
    auto store = Manager();
    auto started = store->StartUpdate(info, platform::AppUpdateOptions{true, false});
    co_await started->task;
    // Installed, cancelled or failed: a new check decides.
    auto check = CheckForUpdate();
    co_await std::move(check);
    // Each nested round waits as it unwinds, so two updates started in a row add 1 second after
    // the last check.
    auto settle = engine::WaitForSeconds(0.5);
    co_await settle;
}

} // namespace Kovalto
