#include "engine/World.h"

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Log.h"

#include <algorithm>

namespace engine {
namespace {

struct WorldState {
    std::vector<Component*> all; // update order = creation order; holes are compacted at frame end
    bool holes = false;
    std::vector<Ref<Component>> pendingStart;
    std::vector<Ref<GameObject>> destroyObjects;
    std::vector<Ref<Component>> destroyComponents;
};

WorldState& W() {
    static WorldState w;
    return w;
}

template <class F>
void Guarded(F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        Log::Exception(e);
    } catch (...) {
        Log::Exception(std::string_view("unknown exception in a component callback"));
    }
}

} // namespace

void World::Unregister(Component* c) {
    auto& w = W();
    if (c->_worldIndex < w.all.size() && w.all[c->_worldIndex] == c) {
        w.all[c->_worldIndex] = nullptr;
        w.holes = true;
    }
}

void World::Compact() {
    auto& w = W();
    if (!w.holes) return;
    size_t j = 0;
    for (size_t i = 0; i < w.all.size(); ++i) {
        if (!w.all[i]) continue;
        w.all[i]->_worldIndex = j;
        w.all[j++] = w.all[i];
    }
    w.all.resize(j);
    w.holes = false;
}

void World::Teardown(Component* c) {
    if (c->_enabledCalled) World::Disable(c);
    if (c->_awoken) Guarded([&] { c->OnDestroy(); });
    c->StopAllRoutines();
    Unregister(c);
    c->EndLife();
}

void World::TeardownTree(GameObject* o) {
    // By index: OnDestroy may add components or children to the dying object, and they die with it.
    for (size_t i = 0; i < o->_components.size(); ++i) Teardown(o->_components[i].get());
    for (size_t i = 0; i < o->_children.size(); ++i) TeardownTree(o->_children[i].get());
    o->EndLife();
}

void World::Register(Component* c) {
    auto& w = W();
    c->_worldIndex = w.all.size();
    w.all.push_back(c);
    w.pendingStart.emplace_back(c);
}

void World::Awaken(Component* c) {
    if (c->_awoken) return;
    c->_awoken = true;
    Guarded([&] { c->Awake(); });
}

void World::Enable(Component* c) {
    if (c->_enabledCalled || !c->enabled || !c->IsAlive()) return;
    c->_enabledCalled = true;
    Guarded([&] { c->OnEnable(); });
}

void World::Disable(Component* c) {
    if (!c->_enabledCalled) return;
    c->_enabledCalled = false;
    Guarded([&] { c->OnDisable(); });
}

void World::QueueDestroy(GameObject* o) {
    if (!o || o->_destroyQueued) return;
    o->_destroyQueued = true;
    W().destroyObjects.emplace_back(o);
}

void World::QueueDestroy(Component* c) {
    if (!c || c->_destroyQueued) return;
    c->_destroyQueued = true;
    W().destroyComponents.emplace_back(c);
}

void World::RunStart() {
    auto& w = W();
    if (w.pendingStart.empty()) return;
    auto batch = std::move(w.pendingStart);
    w.pendingStart.clear();
    for (auto& ref : batch) {
        Component* c = ref.get();
        if (!c || c->_started) continue;
        if (!c->isActiveAndEnabled()) {
            w.pendingStart.push_back(ref); // starts when it is first active and enabled
            continue;
        }
        c->_started = true;
        Guarded([&] { c->Start(); });
    }
}

// Components added during the pass join next frame.
void World::RunPass(void (Component::*callback)()) {
    auto& all = W().all;
    size_t n = all.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = all[i];
        if (!c || !c->_started || !c->enabled || !c->_gameObject->_activeInHierarchy) continue;
        try {
            (c->*callback)();
        } catch (const std::exception& e) {
            Log::Exception(e);
        }
    }
}

void World::RunUpdate() { RunPass(&Component::Update); }

void World::RunLateUpdate() { RunPass(&Component::LateUpdate); }

void World::DestroyNow(GameObject* o) {
    TeardownTree(o);
    // Free it: take it out of its parent's or its scene's list.
    std::vector<std::unique_ptr<GameObject>>* list = nullptr;
    if (o->_parent) list = &o->_parent->_children;
    else if (o->_scene) list = &o->_scene->_roots;
    if (list) {
        auto it = std::find_if(list->begin(), list->end(), [&](auto& p) { return p.get() == o; });
        if (it != list->end()) {
            auto owned = std::move(*it);
            list->erase(it);
            owned.reset();
        }
    }
}

void World::DestroyQueued() {
    auto& w = W();
    // OnDestroy may destroy more: keep going until nothing is queued.
    while (!w.destroyObjects.empty() || !w.destroyComponents.empty()) {
        auto comps = std::move(w.destroyComponents);
        w.destroyComponents.clear();
        for (auto& ref : comps) {
            Component* c = ref.get();
            if (!c) continue;
            GameObject* o = c->_gameObject;
            Teardown(c);
            auto& list = o->_components;
            auto it = std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == c; });
            if (it != list.end()) list.erase(it);
        }
        auto objs = std::move(w.destroyObjects);
        w.destroyObjects.clear();
        for (auto& ref : objs)
            if (GameObject* o = ref.get()) DestroyNow(o);
    }
    Compact();
}

size_t World::ComponentCount() {
    auto& w = W();
    return static_cast<size_t>(std::count_if(w.all.begin(), w.all.end(), [](Component* c) { return c; }));
}

void World::Reset() {
    auto& w = W();
    w.pendingStart.clear();
    w.destroyObjects.clear();
    w.destroyComponents.clear();
    Compact();
}

} // namespace engine
