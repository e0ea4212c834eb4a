/*
 * Takes components through registration, Start, the update passes and destruction. Register puts a
 * component in three lists and in the queue that RunStart drains; the passes then call only
 * started, enabled components on active objects. A removal during a walk sets the slot to null and
 * raises holes, so indices stay valid until Compact closes the gaps, at the end of DestroyQueued
 * or in Reset. Destruction is deferred too: DestroyQueued empties its queues, components before
 * objects, until no callback has added more.
 */
#include "engine/World.h"

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Log.h"

#include <algorithm>

namespace engine {
namespace {

struct WorldState {
    std::vector<Component*> all; // update order = creation order; holes are compacted at frame end
    // The same order, less the components found to have nothing to do in that pass.
    std::vector<Component*> updaters;
    std::vector<Component*> lateUpdaters;
    bool holes = false;
    std::vector<Ref<Component>> pendingStart;
    std::vector<Ref<GameObject>> destroyObjects;
    std::vector<Ref<Component>> destroyComponents;
};

WorldState& W() {
    static WorldState w;
    return w;
}

// A throwing callback is logged and goes no further, so one component cannot stop a Start batch or
// leave a teardown half done.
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

namespace {
// The slot is compared with c because a stored index can be stale: in [A, B, C] an idle A is
// nulled and compacted away, and its old index 0 then belongs to B. The result is false and B
// stays.
bool Clear(std::vector<Component*>& list, size_t index, Component* c) {
    if (index >= list.size() || list[index] != c) return false;
    list[index] = nullptr;
    return true;
}

// Closes the gaps in place, keeps the order and writes the new index back into each survivor: [A,
// null, B] becomes [A, B], and B's index goes from 2 to 1.
void CompactList(std::vector<Component*>& list, size_t Component::*index) {
    size_t j = 0;
    for (size_t i = 0; i < list.size(); ++i) {
        if (!list[i]) continue;
        list[i]->*index = j;
        list[j++] = list[i];
    }
    list.resize(j);
}
} // namespace

void World::Unregister(Component* c) {
    auto& w = W();
    bool cleared = Clear(w.all, c->_worldIndex, c);
    cleared |= Clear(w.updaters, c->_updateIndex, c);
    cleared |= Clear(w.lateUpdaters, c->_lateUpdateIndex, c);
    if (cleared) w.holes = true;
}

void World::Compact() {
    auto& w = W();
    if (!w.holes) return;
    CompactList(w.all, &Component::_worldIndex);
    CompactList(w.updaters, &Component::_updateIndex);
    CompactList(w.lateUpdaters, &Component::_lateUpdateIndex);
    w.holes = false;
}

// OnDisable comes before OnDestroy, and each runs only if its counterpart, OnEnable or Awake, was
// called. Routines are stopped after OnDestroy, so those it starts are stopped too.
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
    // The object ends its life last, after its components and its whole subtree.
    o->EndLife();
}

void World::Register(Component* c) {
    auto& w = W();
    c->_worldIndex = w.all.size();
    w.all.push_back(c);
    c->_updateIndex = w.updaters.size();
    w.updaters.push_back(c);
    c->_lateUpdateIndex = w.lateUpdaters.size();
    w.lateUpdaters.push_back(c);
    w.pendingStart.emplace_back(c);
}

void World::Awaken(Component* c) {
    if (c->_awoken) return;
    // Set before the call, so an Awake that leads back here, or throws, is not run again.
    c->_awoken = true;
    Guarded([&] { c->Awake(); });
}

void World::Enable(Component* c) {
    if (c->_enabledCalled || !c->enabled || !c->IsAlive()) return;
    c->_enabledCalled = true;
    // RunStart took it off the queue while it was inactive or disabled; queue it again, once, so
    // that Start can still run.
    if (c->_waitingStart && !c->_started) {
        c->_waitingStart = false;
        W().pendingStart.emplace_back(c);
    }
    Guarded([&] { c->OnEnable(); });
}

void World::Disable(Component* c) {
    if (!c->_enabledCalled) return;
    c->_enabledCalled = false;
    Guarded([&] { c->OnDisable(); });
}

// Only marks and queues: the teardown waits for DestroyQueued, and a second request does nothing.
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
    // Moved out so that components registered by a Start go into the emptied queue and wait for
    // the next RunStart, not into the vector being walked.
    auto batch = std::move(w.pendingStart);
    w.pendingStart.clear();
    for (auto& ref : batch) {
        Component* c = ref.get();
        if (!c || c->_started) continue;
        if (!c->isActiveAndEnabled()) {
            c->_waitingStart = true; // Enable queues it again when it is first active and enabled
            continue;
        }
        c->_started = true;
        Guarded([&] { c->Start(); });
    }
}

// Components added during the pass join next frame. A component whose callback is the empty
// default leaves the pass's list for good.
void World::RunPass(std::vector<Component*>& list, void (Component::*callback)(), bool Component::*idle) {
    // The count is fixed, but list[i] is read afresh on each turn, since a callback may register
    // components and move the vector's storage.
    size_t n = list.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = list[i];
        if (!c || !c->_started || !c->enabled || !c->_gameObject->_activeInHierarchy) continue;
        try {
            (c->*callback)();
        } catch (const std::exception& e) {
            Log::Exception(e);
        }
        // Still registered (so still alive) and found idle.
        if (i < list.size() && list[i] == c && c->*idle) {
            // Leaves this pass only; its slots in the other lists are untouched.
            list[i] = nullptr;
            W().holes = true;
        }
    }
}

void World::RunUpdate() { RunPass(W().updaters, &Component::Update, &Component::_noUpdate); }

void World::RunLateUpdate() { RunPass(W().lateUpdaters, &Component::LateUpdate, &Component::_noLateUpdate); }

void World::DestroyNow(GameObject* o) {
    TeardownTree(o);
    // Free it: take it out of its parent's or its scene's list.
    std::vector<std::unique_ptr<GameObject>>* list = nullptr;
    if (o->_parent) list = &o->_parent->_children;
    else if (o->_scene) list = &o->_scene->_roots;
    if (list) {
        auto it = std::find_if(list->begin(), list->end(), [&](auto& p) { return p.get() == o; });
        if (it != list->end()) {
            // Taken out of the list before it is freed, so code run by its destructor finds the
            // list already without it.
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
        // Moved out because OnDestroy may queue more while this batch is walked; the outer loop
        // picks that up.
        auto comps = std::move(w.destroyComponents);
        w.destroyComponents.clear();
        for (auto& ref : comps) {
            Component* c = ref.get();
            if (!c) continue;
            GameObject* o = c->_gameObject;
            Teardown(c);
            auto& list = o->_components;
            // Searched only after Teardown, whose OnDestroy may have added components and moved
            // the list's storage.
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
