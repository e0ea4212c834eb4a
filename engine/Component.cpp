/*
 * Answers a component's state from its own flag and its object's active state, and tells World
 * when SetEnabled changes it on an active object.
 */
#include "engine/Component.h"

#include "engine/GameObject.h"
#include "engine/World.h"

namespace engine {

std::string Component::name() const { return _gameObject ? _gameObject->name : std::string(); }

void Component::SetEnabled(bool value) {
    if (enabled == value) return;
    enabled = value;
    if (!_gameObject || !_gameObject->activeInHierarchy()) return;
    if (value) World::Enable(this);
    else World::Disable(this);
}

bool Component::isActiveAndEnabled() const {
    return enabled && _gameObject && _gameObject->activeInHierarchy();
}

// The enabled flag is not consulted: a disabled component on an active object may still start
// routines.
bool Component::CanStartRoutines() const { return _gameObject && _gameObject->activeInHierarchy(); }

} // namespace engine
