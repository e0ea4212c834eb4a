/*
 * Starts the app's initialisation hook as a routine, if one is set.
 */
#include "game/InitScript.h"

#include "game/ModuleHooks.h"

namespace Match3 {

void InitScript::Awake() {
    if (auto& initialize = ModuleHooks::Get().initialize) StartRoutine(initialize());
}

} // namespace Match3
