#pragma once
// A state machine stand-in: parameters (bool, int, float, trigger) and the states asked to play,
// recorded in order so tests and the console can see what a player would have watched.
#include "engine/Component.h"

#include <map>
#include <string>
#include <variant>
#include <vector>

namespace engine {

class Animator : public ComponentOf<Animator> {
public:
    float speed = 1;

    void SetBool(const std::string& name, bool v) { _params[name] = v; }
    void SetInteger(const std::string& name, int v) { _params[name] = v; }
    void SetFloat(const std::string& name, float v) { _params[name] = v; }
    void SetTrigger(const std::string& name) { _triggers[name] = true; }
    void ResetTrigger(const std::string& name) { _triggers.erase(name); }
    bool GetBool(const std::string& name) const { return Get<bool>(name, false); }
    int GetInteger(const std::string& name) const { return Get<int>(name, 0); }
    float GetFloat(const std::string& name) const { return Get<float>(name, 0.f); }
    bool IsTriggerSet(const std::string& name) const { return _triggers.count(name) != 0; }
    // Reads and clears a trigger, as a transition consuming it would.
    bool ConsumeTrigger(const std::string& name) { return _triggers.erase(name) != 0; }

    // Ignored while disabled, as a disabled animator plays nothing.
    void Play(const std::string& state) {
        if (!enabled) return;
        _current = state;
        _played.push_back(state);
    }
    const std::string& currentState() const { return _current; }
    const std::vector<std::string>& playedStates() const { return _played; }

private:
    template <class T> T Get(const std::string& name, T fallback) const {
        auto it = _params.find(name);
        if (it == _params.end()) return fallback;
        if (auto* v = std::get_if<T>(&it->second)) return *v;
        return fallback;
    }
    std::map<std::string, std::variant<bool, int, float>> _params;
    std::map<std::string, bool> _triggers;
    std::string _current;
    std::vector<std::string> _played;
};

} // namespace engine
