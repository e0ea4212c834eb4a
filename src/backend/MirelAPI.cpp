/*
 * Runs the start-up exchange with the backend and writes its replies into MirelData and
 * SyncronizedData. Inicialize hooks SynchronizeUser to local points changes, then starts
 * InicializeAsync, which waits for each request before it decides on the next. The flag
 * IsFailedLastSyncronized links the steps: SynchronizeUser's reply sets it, and the start-up reads
 * it to choose between a new try and the points check. Replies are range-checked before a balance
 * is stored.
 */
#include "src/backend/MirelAPI.h"

#include "engine/Log.h"
#include "engine/Reset.h"
#include "src/core/AsyncStaticCoroutine.h"
#include "src/storage/MirelData.h"
#include "src/storage/SyncronizedData.h"

#include <limits>

namespace Kovalto::Networking {

using Data::MirelData;

namespace {
struct State {
    bool initialized = false;
    int pointsSubscription = 0;
};
engine::ResetStatic<State> state;

// Waits while the task still runs (a null task is no wait).
engine::WaitCondition Finished(const KovaltoRequests::TaskRef& task) {
    // The lambda keeps its own copy of the task, so the wait doesn't depend on the caller's
    // reference.
    return engine::WaitWhile([task] { return task && task->isRunning(); });
}
} // namespace

bool MirelAPI::isInicilized() {
    return state.Get().initialized;
}

engine::Event<std::optional<ResultVerifyUserPoints>>& MirelAPI::CallbackVerifyUser() {
    static engine::ResetStatic<engine::Event<std::optional<ResultVerifyUserPoints>>> e;
    return e.Get();
}

void MirelAPI::Inicialize(std::function<void()> callback) {
    // One handler per process, however often the start-up asks.
    if (!state.Get().pointsSubscription)
        state.Get().pointsSubscription =
            MirelData::MirelPointsChangeEvent().AddListener([](int) { (void)SynchronizeUser(); });
    (void)Core::Async::AsyncStaticCoroutine::StartAsyncCoroutine(InicializeAsync(std::move(callback)));
}

engine::Routine MirelAPI::InicializeAsync(std::function<void()> callback) {
    auto invite = GenerateCodeInvite();
    auto waitInvite = Finished(invite);
    co_await waitInvite;
    // The user is sent again only if the last synchronisation was recorded as failed.
    if (SyncronizedData::IsFailedLastSyncronized()) {
        auto sync = SynchronizeUser();
        auto waitSync = Finished(sync);
        co_await waitSync;
    }
    // Read again because the retry above may have changed the flag; while it still says failed,
    // the points check is skipped.
    if (!SyncronizedData::IsFailedLastSyncronized()) {
        auto verify = SynchronizePointsWithUser();
        auto waitVerify = Finished(verify);
        co_await waitVerify;
    }
    // Set even when requests failed: it means the sequence has run through, not that the backend
    // answered. It comes before the callback so that isInicilized() is already true there.
    state.Get().initialized = true;
    if (callback) callback();
}

KovaltoRequests::TaskRef MirelAPI::SynchronizeUser() {
    return KovaltoRequests::SynchronizeUser(
        [](ServerResultBase r) { SyncronizedData::IsFailedLastSyncronized(!r.isSuccess); });
}

KovaltoRequests::TaskRef MirelAPI::GenerateCodeInvite() {
    if (!MirelData::InviteCodeUser().empty()) return nullptr;
    return KovaltoRequests::GenerateInviteCode([](ServerResult<ResultGenerateInviteCode> r) {
        if (r.isSuccess && r.result && r.result->success) MirelData::InviteCodeUser(r.result->code);
    });
}

KovaltoRequests::TaskRef MirelAPI::SynchronizePointsWithUser() {
    // Reading r.result after the isSuccess test relies on success implying a parsed record, as
    // ServerResult's constructors that take a status ensure.
    return KovaltoRequests::SynchronizePointsWithUser([](ServerResult<ResultVerifyUserPoints> r) {
        if (!r.isSuccess) {
            engine::Log::Error(r.error);
            CallbackVerifyUser().Invoke(std::nullopt);
            return;
        }
        if (!r.result->success) return;
        // Both values are checked before either is stored, so a bad reply can't leave a new level
        // beside an old balance.
        if (r.result->points < 0 || r.result->last_level < 0) {
            engine::Log::Warning("The backend's points (" + std::to_string(r.result->points) + ") or level (" +
                                 std::to_string(r.result->last_level) + ") is out of range; not stored.");
            return;
        }
        MirelData::LastLevelPlayed(r.result->last_level);
        MirelData::MirelPoints(r.result->points);
        // Raised after both stores, so listeners find the new values in MirelData.
        CallbackVerifyUser().Invoke(r.result);
    });
}

KovaltoRequests::TaskRef MirelAPI::SetPointsGainType(std::string type_event, float points) {
    return KovaltoRequests::SynchronizePointsGain(
        std::move(type_event), points, [](ServerResult<ResultPointsGain> r) {
            if (!r.isSuccess) {
                engine::Log::Error(r.error);
                return;
            }
            if (!r.result->success) return;
            const int gained = r.result->points;
            // Read when the reply arrives, not when the request is sent, so changes made meanwhile
            // count. With a balance of 50, a gain of -50 gives 0 and -51 is refused; at 10 below
            // the int maximum, 10 fits and 11 is refused. Subtracting from the maximum tests this
            // without overflowing.
            const int current = MirelData::MirelPoints();
            // A debit (a PayPal transfer) may take the balance down to 0, never below.
            if (gained < -current || (gained > 0 && current > std::numeric_limits<int>::max() - gained)) {
                engine::Log::Warning("The backend's points gain (" + std::to_string(gained) +
                                     ") is out of range; the balance stays " + std::to_string(current) + ".");
                return;
            }
            MirelData::MirelPoints(current + gained);
        });
}

} // namespace Kovalto::Networking
