#pragma once
// Keeps this device's local data in step with the backend: the invite code, the user's
// synchronisation (again whenever the local points change) and the backend's points and level.
#include "engine/Event.h"
#include "engine/Routine.h"
#include "src/backend/KovaltoRequests.h"

#include <functional>
#include <optional>
#include <string>

namespace Kovalto::Networking {

class MirelAPI {
public:
    // Subscribes SynchronizeUser to the local points-change event (once per process), then starts
    // InicializeAsync(callback) on the static routine host.
    static void Inicialize(std::function<void()> callback);
    static engine::Routine InicializeAsync(std::function<void()> callback);

    // Records in IsFailedLastSyncronized whether the transport failed.
    static KovaltoRequests::TaskRef SynchronizeUser();
    // Asks for an invite code only when none is stored; null (nothing sent) otherwise.
    static KovaltoRequests::TaskRef GenerateCodeInvite();
    // A usable reply stores the backend's last level and points balance (the encrypted
    // "MirelPoints") and raises CallbackVerifyUser with it; a failed request raises it with none;
    // a refused reply (`success` false) raises nothing.
    static KovaltoRequests::TaskRef SynchronizePointsWithUser();
    // A usable reply adds the points it returns to the local balance.
    static KovaltoRequests::TaskRef SetPointsGainType(std::string type_event, float points);

    static bool isInicilized();
    static engine::Event<std::optional<ResultVerifyUserPoints>>& CallbackVerifyUser();
};

} // namespace Kovalto::Networking
