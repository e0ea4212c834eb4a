/*
 * Simulates an app store's update and review flows, driven by a mode and a failure flag that are
 * kept in state.json. The operations decide their outcome inside the call and go through Answer(),
 * which completes their task on the main-thread queue. An update runs from GetAppUpdateInfo() to
 * StartUpdate(), a review from RequestReviewFlow() to LaunchReviewFlow(), with the second step
 * checking what the first one handed out. Installed or cancelled updates and shown reviews are
 * also appended to a history.
 */
#include "platform/store/EmbeddedStore.h"

#include "engine/Application.h"
#include "engine/Log.h"
#include "engine/MainThread.h"
#include "platform/DurableFile.h"
#include "platform/JsonLinesFile.h"
#include "platform/PrivateFolder.h"

#include <filesystem>
#include <nlohmann/json.hpp>

namespace platform {
namespace {

// Finishes an operation on a later frame, as the store answers.
template <class Op> std::shared_ptr<Op> Answer(std::shared_ptr<Op> op, StoreError error) {
    // Error and result are set before the task completes, so callers fill op->result before
    // calling this. The lambda shares ownership of op, which keeps it alive if the caller lets go
    // of it.
    op->error = error;
    engine::MainThread::Post([op] { op->task->SetResult(); });
    return op;
}

} // namespace

const char* StoreErrorName(StoreError error) {
    switch (error) {
    case StoreError::NoError:
        return "NoError";
    case StoreError::ErrorUnknown:
        return "ErrorUnknown";
    case StoreError::ErrorApiNotAvailable:
        return "ErrorApiNotAvailable";
    case StoreError::ErrorPlayStoreNotFound:
        return "ErrorPlayStoreNotFound";
    case StoreError::ErrorUserCanceled:
        return "ErrorUserCanceled";
    case StoreError::ErrorUpdateFailed:
        return "ErrorUpdateFailed";
    }
    return "ErrorUnknown";
}

// Save() writes these names and the constructor compares against them, so a renamed or added mode
// has to be changed in both places.
const char* EmbeddedStore::ModeName(StoreUpdateMode mode) {
    switch (mode) {
    case StoreUpdateMode::None:
        return "none";
    case StoreUpdateMode::Available:
        return "available";
    case StoreUpdateMode::Error:
        return "error";
    }
    return "none";
}

EmbeddedStore::EmbeddedStore(std::string dir) : _dir(std::move(dir)) {
    std::string text;
    // No file means nothing was saved yet, so the members keep their initial values without a
    // warning.
    if (!DurableFile::Read(_dir + "/state.json", text, nullptr)) return;
    auto state = nlohmann::json::parse(text, nullptr, false);
    if (!state.is_object()) {
        engine::Log::Warning("Store state unreadable, starting with nothing to offer: " + _dir +
                             "/state.json");
        return;
    }
    std::string update = state.value("update", std::string("none"));
    // A missing key or an unknown word ends up as None, so only the exact names turn on an offer
    // or an error.
    _update = update == "available" ? StoreUpdateMode::Available
              : update == "error"   ? StoreUpdateMode::Error
                                    : StoreUpdateMode::None;
    _reviewFails = state.value("review", std::string("ok")) == "error";
}

bool EmbeddedStore::Save(std::string* error) {
    nlohmann::json state{{"update", ModeName(_update)}, {"review", _reviewFails ? "error" : "ok"}};
    std::error_code ec;
    PrivateFolder::Create(_dir, ec);
    // The folder's error code is not consulted; the outcome reported is that of the write itself.
    std::string why;
    if (DurableFile::WriteAtomic(_dir + "/state.json", state.dump(2) + "\n", &why)) return true;
    engine::Log::Error("Store state not kept: " + why);
    if (error) *error = why;
    return false;
}

void EmbeddedStore::Record(const std::string& what) {
    // ordered_json keeps the keys in the order given, with "what" first; the plain json type would
    // sort them.
    nlohmann::ordered_json line{{"what", what}, {"versionCode", engine::Application::versionCode}};
    history().Append(line);
}

bool EmbeddedStore::SetUpdateMode(StoreUpdateMode mode, std::string* error) {
    // Changed before saving, so the new mode applies in this process even when false is returned.
    _update = mode;
    return Save(error);
}

bool EmbeddedStore::SetReviewFails(bool fails, std::string* error) {
    _reviewFails = fails;
    return Save(error);
}

std::shared_ptr<AppUpdateInfoOperation> EmbeddedStore::GetAppUpdateInfo() {
    auto op = std::make_shared<AppUpdateInfoOperation>();
    if (_update == StoreUpdateMode::Error) return Answer(op, StoreError::ErrorApiNotAvailable);
    if (_update == StoreUpdateMode::Available) {
        op->result.updateAvailability = UpdateAvailability::UpdateAvailable;
        // The offer is one above the running version: at version code 41 it is 42.
        op->result.availableVersionCode = engine::Application::versionCode + 1;
    } else {
        op->result.updateAvailability = UpdateAvailability::UpdateNotAvailable;
        op->result.availableVersionCode = engine::Application::versionCode;
    }
    return Answer(op, StoreError::NoError);
}

std::shared_ptr<StoreOperation> EmbeddedStore::StartUpdate(const AppUpdateInfo& info,
                                                           const AppUpdateOptions& options) {
    auto op = std::make_shared<StoreOperation>();
    // Both the store's present mode and the caller's info must say an update exists. Info obtained
    // before an install therefore fails afterwards, because installing sets the mode to None.
    if (_update != StoreUpdateMode::Available ||
        info.updateAvailability != UpdateAvailability::UpdateAvailable)
        return Answer(op, StoreError::ErrorUpdateFailed);
    if (_cancelNext) {
        // Spent only by an update that could have started. The mode stays Available, so a second
        // attempt with the same info can install.
        _cancelNext = false;
        Record("update cancelled");
        return Answer(op, StoreError::ErrorUserCanceled);
    }
    // Installed in place: this stand-in does not restart the app, and offers nothing newer after.
    ++_installs;
    _update = StoreUpdateMode::None;
    // Saving the None mode keeps the same update from being offered after a restart. A failed save
    // is logged in Save() and does not fail the update.
    Save(nullptr);
    Record(options.immediate ? "immediate update installed" : "flexible update installed");
    engine::Log::Info("Store: update to version code " + std::to_string(info.availableVersionCode) +
                      " installed");
    return Answer(op, StoreError::NoError);
}

std::shared_ptr<ReviewFlowOperation> EmbeddedStore::RequestReviewFlow() {
    auto op = std::make_shared<ReviewFlowOperation>();
    if (_reviewFails) return Answer(op, StoreError::ErrorPlayStoreNotFound);
    // Ids are handed out in rising order, which lets LaunchReviewFlow() recognise them by range
    // alone.
    op->result.flowId = _nextFlow++;
    return Answer(op, StoreError::NoError);
}

std::shared_ptr<StoreOperation> EmbeddedStore::LaunchReviewFlow(const ReviewInfo& info) {
    auto op = std::make_shared<StoreOperation>();
    // With _nextFlow at 4, ids 1 to 3 pass, while 0 and 4 are refused with nothing counted or
    // recorded.
    if (info.flowId <= 0 || info.flowId >= _nextFlow) return Answer(op, StoreError::ErrorUnknown);
    ++_reviews;
    Record("review flow shown");
    engine::Log::Info("Store: review flow shown");
    return Answer(op, StoreError::NoError);
}

} // namespace platform
