#pragma once
// The embedded store for the app's update and review services. What the store offers is kept in
// <server>/store/state.json, so the console sets it once and it holds across restarts:
//   update: "none" (up to date), "available" (a newer version; an immediate update installs it in
//   place, after which the store offers nothing newer) or "error" (update information unavailable);
//   review: "ok" or "error".
// Installs and review flows are appended to <server>/store/history.jsonl.
#include "platform/JsonLinesFile.h"
#include "platform/store/IStoreService.h"

#include <string>

namespace platform {

enum class StoreUpdateMode { None, Available, Error };

class EmbeddedStore : public IStoreService {
public:
    explicit EmbeddedStore(std::string dir);

    std::shared_ptr<AppUpdateInfoOperation> GetAppUpdateInfo() override;
    std::shared_ptr<StoreOperation> StartUpdate(const AppUpdateInfo& info,
                                                const AppUpdateOptions& options) override;
    std::shared_ptr<ReviewFlowOperation> RequestReviewFlow() override;
    std::shared_ptr<StoreOperation> LaunchReviewFlow(const ReviewInfo& info) override;

    StoreUpdateMode UpdateMode() const { return _update; }
    bool SetUpdateMode(StoreUpdateMode mode, std::string* error = nullptr);
    bool ReviewFails() const { return _reviewFails; }
    bool SetReviewFails(bool fails, std::string* error = nullptr);
    // The next update the app starts ends as cancelled by the player (once).
    void CancelNextUpdate() { _cancelNext = true; }
    int installs() const { return _installs; }
    int reviewsLaunched() const { return _reviews; }
    JsonLinesFile history() const { return JsonLinesFile(_dir + "/history.jsonl"); }

    static const char* ModeName(StoreUpdateMode mode);

private:
    bool Save(std::string* error);
    void Record(const std::string& what);

    std::string _dir;
    StoreUpdateMode _update = StoreUpdateMode::None;
    bool _reviewFails = false;
    bool _cancelNext = false;
    int _installs = 0;
    int _reviews = 0;
    int _nextFlow = 1;
};

} // namespace platform
