#pragma once
// Mixer parameters: a process-wide table of named mixers, each with exposed float parameters
// (volumes in decibels). Reset with the engine.
#include <map>
#include <string>

namespace engine {

class AudioMixer {
public:
    explicit AudioMixer(std::string n) : name(std::move(n)) {}
    std::string name;

    bool SetFloat(const std::string& parameter, float value) {
        _values[parameter] = value;
        return true;
    }
    // False (and `value` untouched) when the parameter was never set.
    bool GetFloat(const std::string& parameter, float& value) const {
        auto it = _values.find(parameter);
        if (it == _values.end()) return false;
        value = it->second;
        return true;
    }
    bool ClearFloat(const std::string& parameter) { return _values.erase(parameter) != 0; }

    // The mixer called `name`, created at first use.
    static AudioMixer& Named(const std::string& name);

private:
    std::map<std::string, float> _values;
};

} // namespace engine
