#pragma once
// Pauses the game behind the "ConnectionFailedModal" window while the network is down, counting
// down to each reconnection check; when the network is back it closes the modal and reloads the
// configured scene.
#include "engine/Component.h"
#include "engine/Routine.h"
#include "src/backend/ConnectionModal.h"
#include "src/localization/LocalizeTag.h"

namespace Kovalto::Networking {

class ConnectionModalManager : public engine::ComponentOf<ConnectionModalManager> {
public:
    static constexpr const char* kModalName = "ConnectionFailedModal";

    Tag::LocalizeTag modalTag{"API"};
    int realodSceneIndex = 0;
    float timeToCheckModalConnection = 10;
    engine::Ref<ConnectionModal> connectionModal;
    bool isConnection = false;

    void Start() override;
    void OnDestroy() override;
    void PauseGame(bool isPause);

private:
    void OnConnection(bool connected);
    engine::Routine CountDown(float seconds);

    int _listener = 0;
    engine::RoutineHandle _countDown;
};

} // namespace Kovalto::Networking
