#pragma once
// Internal bookkeeping of live components for the frame passes, and deferred destruction.
#include <cstddef>
#include <vector>

namespace engine {

class Component;
class GameObject;

class World {
public:
    static void Register(Component* c);
    static void QueueDestroy(GameObject* o);
    static void QueueDestroy(Component* c);

    static void RunStart();
    static void RunUpdate();
    static void RunLateUpdate();
    static void DestroyQueued();
    static size_t ComponentCount();

    // Life-cycle helpers shared by objects and scenes.
    static void Awaken(Component* c);
    static void Enable(Component* c);
    static void Disable(Component* c);
    static void DestroyNow(GameObject* o); // OnDestroy of the whole subtree, then free it
    static void Reset();

private:
    static void RunPass(std::vector<Component*>& list, void (Component::*callback)(), bool Component::*idle);
    static void Unregister(Component* c);
    static void Compact();
    static void Teardown(Component* c);
    static void TeardownTree(GameObject* o);
};

} // namespace engine
