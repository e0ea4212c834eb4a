/*
 * Keeps the home screen's count-down in step with the stored multiplier. StartTimer reads the
 * store and chooses between waiting, counting and stopping; StopTimer clears the store as well as
 * hiding the timer. Awake and MultiplierTriggerEvent both lead into StartTimer, and Update calls
 * it again once an announced start is reached.
 */
#include "src/offers/MultiplierPointsManager.h"

#include "engine/Log.h"
#include "src/offers/MultiplierPointsPushNotificationEvent.h"

namespace Kovalto {
namespace {
using Event = MultiplierPointsPushNotificationEvent;
}

void MultiplierPointsManager::Awake() {
    if (!StartSingleton(this)) return;
    if (Event::multiplierPointsData()) StartTimer();
    else StopTimer();
}

void MultiplierPointsManager::MultiplierTriggerEvent(int multiplierFactor, float timeDuration) {
    MultiplierTriggerEvent(multiplierFactor, timeDuration, Event::NowUtc());
}

void MultiplierPointsManager::MultiplierTriggerEvent(int multiplierFactor, float timeDuration,
                                                     const engine::DateTime& dateTime) {
    // The data goes into the store first because StartTimer takes no arguments and reads it back
    // from there. With no instance alive the multiplier is still stored, and the next Awake
    // resumes it.
    Event::MultiplierPointsData data;
    data.multiplicationFactor = multiplierFactor;
    data.timeDuration = timeDuration;
    data.startTime = dateTime;
    Event::SetMultiplierPointsData(data);
    if (auto* instance = Instance()) instance->StartTimer();
}

void MultiplierPointsManager::StartTimer() {
    auto data = Event::multiplierPointsData();
    if (!data) return StopTimer();
    auto now = Event::NowUtc();
    if (now >= data->EndTime()) return StopTimer();
    _waitingForStart = now < data->startTime;
    if (!multTimer) return;
    // Hidden until an announced start comes.
    multTimer->gameObject()->SetActive(!_waitingForStart);
    if (_waitingForStart) return;
    // StartTimer may run again for a newer multiplier; without removing the earlier listener,
    // StopTimer would be called once for every start.
    if (_finishedListener) multTimer->timeIsFinished.RemoveListener(_finishedListener);
    engine::Ref<MultiplierPointsManager> self(this);
    _finishedListener = multTimer->timeIsFinished.AddListener([self] {
        if (self) self->StopTimer();
    });
    std::string format = std::string(kTimerFormat) + "\n" + std::to_string(data->multiplicationFactor) + "X pontos";
    multTimer->StartTimer(data->timeDuration, data->startTime.ToLocalTime(), format, TypeTimer::Decreasing);
}

void MultiplierPointsManager::StopTimer() {
    _waitingForStart = false;
    Event::SetMultiplierPointsData(std::nullopt);
    if (!multTimer) return;
    multTimer->PauseTimer();
    multTimer->gameObject()->SetActive(false);
}

void MultiplierPointsManager::Update() {
    if (_waitingForStart && Event::NowUtc() >= Event::multiplierPointsData().value_or(Event::MultiplierPointsData{}).startTime)
        StartTimer();
}

} // namespace Kovalto
