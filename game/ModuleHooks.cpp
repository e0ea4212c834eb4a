/*
 * Holds the one process-wide set of hooks, empty until assigned.
 */
#include "game/ModuleHooks.h"

#include "engine/Reset.h"

namespace Match3 {

ModuleHooks& ModuleHooks::Get() {
    static engine::ResetStatic<ModuleHooks> hooks;
    return hooks.Get();
}

} // namespace Match3
