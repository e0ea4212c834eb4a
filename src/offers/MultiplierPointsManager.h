#pragma once
// The running multiplier on the home screen: a count-down ("00:29:59" and "3X pontos") from the
// stored start, so a multiplier started before the app was closed resumes where it is. When it
// runs out the stored multiplier is removed.
#include "engine/GameObject.h"
#include "src/core/Singleton.h"
#include "src/core/Timer.h"

namespace Kovalto {

class MultiplierPointsManager : public Singleton::SingletonMonobehaviour<MultiplierPointsManager> {
public:
    static constexpr const char* kTimerFormat = "HH:mm:ss";

    engine::Ref<Timer> multTimer;

    // Starts a multiplier now (network clock), or one that began at `dateTime` (UTC).
    static void MultiplierTriggerEvent(int multiplierFactor, float timeDuration);
    static void MultiplierTriggerEvent(int multiplierFactor, float timeDuration, const engine::DateTime& dateTime);

    void StartTimer();
    void StopTimer();

    void Awake() override;
    void Update() override;
    void RemapRefs(const engine::RefRemapper& remap) override { remap(multTimer); }

private:
    bool _waitingForStart = false;
    int _finishedListener = 0;
};

} // namespace Kovalto
