/*
 * Drives a text that counts up or down against the server clock. The StartTimer overloads that
 * take a period set the start time and format; Update then recomputes the elapsed seconds from
 * that start instead of adding up frames, shows them through Display and FormatTime, and raises
 * timeIsFinished when the period is over.
 */
#include "src/core/Timer.h"

#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/text/Text.h"
#include "src/backend/ServerTime.h"

#include <cmath>

namespace Kovalto {
namespace {

engine::DateTime Now() { return Networking::ServerTime::GetDateTimeNow(); }

std::string TwoDigits(double v) { return engine::ToString(static_cast<int64_t>(v), "00"); }

void ReplaceAll(std::string& s, const std::string& what, const std::string& with) {
    // The search resumes behind the inserted text, so a replacement is not scanned again.
    for (size_t pos = s.find(what); pos != std::string::npos; pos = s.find(what, pos + with.size()))
        s.replace(pos, what.size(), with);
}

} // namespace

std::string Timer::FormatTime(float t, const std::string& fmt) {
    // The added second carries into the larger units: t = 59 under "mm:ss" gives "01:00", and t =
    // 3661 under "HH:mm:ss" gives "01:01:02".
    double s = static_cast<double>(t) + 1.0;
    bool hh = fmt.find("HH") != std::string::npos;
    bool mm = fmt.find("mm") != std::string::npos;
    bool ss = fmt.find("ss") != std::string::npos;
    std::string out = fmt;
    if (hh && mm) {
        ReplaceAll(out, "HH", TwoDigits(std::floor(s / 3600)));
        ReplaceAll(out, "mm", TwoDigits(std::floor(std::fmod(s / 60, 60))));
        if (ss) ReplaceAll(out, "ss", TwoDigits(std::floor(std::fmod(s, 60))));
    } else if (mm && ss) {
        ReplaceAll(out, "mm", TwoDigits(std::floor(s / 60))); // total minutes, not wrapped
        ReplaceAll(out, "ss", TwoDigits(std::floor(std::fmod(s, 60))));
    } else {
        // Without a usable pair, "ss" receives the total seconds, not wrapped at 60, and a lone
        // "HH" or "mm" stays in the text as written.
        ReplaceAll(out, "ss", engine::ToString(s, "00"));
    }
    return out;
}

void Timer::StartTimer(float period, const std::string& fmt, TypeTimer type) {
    timeRemaining = period;
    format = fmt;
    typeTimer = type;
    _startTime = Now();
    _current = 0;
    deltaTime = 0;
    _running = true;
}

void Timer::StartTimer(float period, const engine::DateTime& start, const std::string& fmt, TypeTimer type) {
    timeRemaining = period;
    _startTime = start;
    format = fmt;
    typeTimer = type;
    deltaTime = 0;
    // A start further back than the period is allowed: 90 seconds ago with a period of 60 makes
    // the next Update finish without drawing.
    _current = static_cast<float>((Now() - start).TotalSeconds());
    _running = true;
}

void Timer::StartTimer() {
    _running = true;
    if (deltaTime != 0) deltaTime = static_cast<float>(engine::Time::unscaledTime) - deltaTime;
}

void Timer::PauseTimer() {
    _running = false;
    deltaTime = static_cast<float>(engine::Time::unscaledTime);
}

void Timer::Start() {
    // With onAwake set, the period, format and type already stored in the fields are used.
    if (!onAwake) return;
    _startTime = Now();
    _current = 0;
    deltaTime = 0;
    _running = true;
}

void Timer::Update() {
    if (!_running) return;
    // This tests the value from the previous update, so the one that crosses the limit still draws
    // and the next one finishes. A countdown at -0.02 seconds shows "00" thanks to the second
    // added in FormatTime.
    if (_current < timeRemaining) {
        float elapsed = static_cast<float>((Now() - _startTime).TotalSeconds()) - deltaTime;
        _current = elapsed;
        if (typeTimer == TypeTimer::Crescent) Display(elapsed);
        else if (typeTimer == TypeTimer::Decreasing) Display(timeRemaining - elapsed);
        return;
    }
    engine::Log::Info("Time has run out!");
    // State is settled before the event, so a listener may call StartTimer with a new period
    // without having it overwritten here.
    timeRemaining = 0;
    _running = false;
    timeIsFinished.Invoke();
}

void Timer::Display(float t) {
    if (timeText) timeText->text = FormatTime(t, format);
}

} // namespace Kovalto
