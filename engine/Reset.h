#pragma once
// Process-wide holders register how to return to their first-use state, so each test starts clean.
#include <functional>

namespace engine {

class ResetHooks {
public:
    // Hooks run in reverse registration order (higher layers first), then are forgotten:
    // a holder registers again at its next first use.
    static void Add(std::function<void()> hook);
    static void RunAll();
};

// A process-wide value that returns to its first-use state on reset:
//   static engine::ResetStatic<State> state;  ...  state.Get()
template <class T>
class ResetStatic {
public:
    T& Get() {
        if (!_registered) {
            _registered = true;
            ResetHooks::Add([this] {
                _value = T{};
                _registered = false;
            });
        }
        return _value;
    }

private:
    T _value{};
    bool _registered = false;
};

} // namespace engine
