/*
 * A caller keeps the returned operation, waits on its task and then reads the outcome from the
 * same object. Update info goes on to StartUpdate and review info to LaunchReviewFlow, so both
 * services work as a request followed by a launch.
 */
#pragma once
// The store's in-app update and in-app review services. Every operation answers on a later frame
// through its task; `error` says why one failed.
#include "engine/Task.h"

#include <memory>
#include <string>

namespace platform {

enum class UpdateAvailability {
    Unknown,
    UpdateNotAvailable,
    UpdateAvailable,
    DeveloperTriggeredUpdateInProgress
};

enum class StoreError {
    NoError,
    ErrorUnknown,
    ErrorApiNotAvailable,
    ErrorPlayStoreNotFound,
    ErrorUserCanceled,
    ErrorUpdateFailed,
};
const char* StoreErrorName(StoreError error);

struct AppUpdateInfo {
    UpdateAvailability updateAvailability = UpdateAvailability::Unknown;
    int availableVersionCode = 0;
};

struct AppUpdateOptions {
    bool immediate = true;
    bool allowAssetPackDeletion = false;
};

struct StoreOperation {
    engine::Task task = engine::MakeTask();
    StoreError error = StoreError::NoError;
    // A new operation already holds NoError, so the error alone can't tell success from still
    // waiting; the task has to be completed as well.
    bool isSuccessful() const { return task->IsCompleted() && error == StoreError::NoError; }
};

// `result` keeps its defaults (Unknown, version 0) until something fills it, so check
// isSuccessful() before reading it.
struct AppUpdateInfoOperation : StoreOperation {
    AppUpdateInfo result;
};

struct ReviewInfo {
    int flowId = 0;
};

struct ReviewFlowOperation : StoreOperation {
    ReviewInfo result;
};

class IStoreService {
public:
    virtual ~IStoreService() = default;
    virtual std::shared_ptr<AppUpdateInfoOperation> GetAppUpdateInfo() = 0;
    virtual std::shared_ptr<StoreOperation> StartUpdate(const AppUpdateInfo& info,
                                                        const AppUpdateOptions& options) = 0;
    virtual std::shared_ptr<ReviewFlowOperation> RequestReviewFlow() = 0;
    virtual std::shared_ptr<StoreOperation> LaunchReviewFlow(const ReviewInfo& info) = 0;
};

} // namespace platform
