#pragma once
// Scene 0's one component: brings the process-wide services up in order, then moves to the next
// scene behind a black fade.
#include "engine/Component.h"
#include "engine/Routine.h"

#include <functional>

namespace Kovalto {

class Launcher : public engine::ComponentOf<Launcher> {
public:
    int nextSceneIndexLoad = 1;
    float delay = 2.0f; // scaled seconds between the background load's start and the fade-in

    void Awake() override;
    engine::Routine InicializeAndLoadNextScene();
    static engine::Routine Initialize();
    static bool AndroidCheckVersion(int minVersion);

    // The in-app update module's contract, used only below platform level 14; cleared by the
    // engine's reset.
    struct UpdateModule {
        std::function<engine::Routine()> checkForUpdate;
        std::function<bool()> isUpdate;
    };
    static UpdateModule& updateModule();

private:
    static engine::Routine Sequence(int nextScene, float delay);
};

} // namespace Kovalto
