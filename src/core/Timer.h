#pragma once
// A count-up or count-down text driven by the network clock.
#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/text/DateTime.h"
#include "engine/ui/Text.h"

#include <string>

namespace Kovalto {

enum class TypeTimer { Crescent = 0, Decreasing = 1 };

class Timer : public engine::ComponentOf<Timer> {
public:
    bool onAwake = false;
    TypeTimer typeTimer = TypeTimer::Crescent;
    float timeRemaining = 10;
    std::string format = "HH:mm:ss";
    engine::Ref<engine::Text> timeText;
    float deltaTime = 0;
    engine::Event<> timeIsFinished;

    bool timerIsRunning() const { return _running; }
    float currentTimeRemaining() const { return _current; }
    const engine::DateTime& startTime() const { return _startTime; }
    float timeLeft() const { return timeRemaining - _current; }

    void StartTimer(float period, const std::string& fmt, TypeTimer type);
    // Resumes a period that started earlier, possibly before the app was last closed.
    void StartTimer(float period, const engine::DateTime& start, const std::string& fmt, TypeTimer type);
    void StartTimer();
    void PauseTimer();

    void Start() override;
    void Update() override;
    void RemapRefs(const engine::RefRemapper& remap) override { remap(timeText); }

    // The text shown for t seconds under `format` (one second is added first).
    static std::string FormatTime(float t, const std::string& format);

private:
    void Display(float t);
    bool _running = false;
    float _current = 0;
    engine::DateTime _startTime;
};

} // namespace Kovalto
