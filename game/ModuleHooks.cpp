#include "game/ModuleHooks.h"

#include "engine/Reset.h"

namespace Match3 {

ModuleHooks& ModuleHooks::Get() {
    static ModuleHooks hooks;
    static bool registered = false;
    if (!registered) {
        registered = true;
        engine::ResetHooks::Add([] {
            hooks = ModuleHooks{};
            registered = false;
        });
    }
    return hooks;
}

} // namespace Match3
