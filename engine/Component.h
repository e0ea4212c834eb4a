#pragma once
// Behaviour attached to a GameObject, with the engine's life-cycle callbacks:
// Awake (when created on an active object, or at its first activation), OnEnable, Start (before
// its first Update), Update, LateUpdate, OnDisable, OnDestroy. An exception escaping a callback is
// logged and the frame goes on.
#include "engine/Object.h"
#include "engine/Routine.h"

#include <memory>
#include <string>

namespace engine {

class GameObject;
class Component;

// Maps references that point inside a cloned subtree onto the clone (see Instantiate).
class RefRemapper {
public:
    virtual ~RefRemapper() = default;
    virtual Object* Map(Object* original) const = 0;
    template <class T>
    void operator()(Ref<T>& ref) const {
        if (T* p = ref.get()) {
            if (auto* mapped = dynamic_cast<T*>(Map(p))) ref = Ref<T>(mapped);
        }
    }
    template <class Container>
    void All(Container& refs) const {
        for (auto& r : refs) (*this)(r);
    }
};

class Component : public Object, public RoutineHost {
public:
    Component() = default;
    Component(const Component& o) : Object(o), RoutineHost(o), enabled(o.enabled) {}
    ~Component() override = default;

    GameObject* gameObject() const { return _gameObject; }
    std::string name() const;
    bool enabled = true;
    void SetEnabled(bool value);
    bool isActiveAndEnabled() const;

    template <class T>
    T* GetComponent() const;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    // The defaults tell the frame loop that this component has nothing to do in that pass, so
    // later frames pass it by.
    virtual void Update() { _noUpdate = true; }
    virtual void LateUpdate() { _noLateUpdate = true; }
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

    // Instantiate copies components through Clone and then lets them fix their references.
    virtual std::unique_ptr<Component> Clone() const = 0;
    virtual void RemapRefs(const RefRemapper&) {}
    // A one-line description for the screen dump; empty means nothing to show.
    virtual std::string Describe() const { return {}; }

protected:
    bool CanStartRoutines() const override;

private:
    friend class GameObject;
    friend class World;
    GameObject* _gameObject = nullptr;
    bool _awoken = false;
    bool _started = false;
    bool _enabledCalled = false; // OnEnable ran and OnDisable has not
    bool _destroyQueued = false;
    bool _waitingStart = false; // not started while inactive or disabled; enabling queues it again
    bool _noUpdate = false;
    bool _noLateUpdate = false;
    size_t _worldIndex = 0;
    size_t _updateIndex = 0;
    size_t _lateUpdateIndex = 0;
};

// Use as `class Button : public ComponentOf<Button>`: gives the copy-based Clone.
template <class Derived, class Base = Component>
class ComponentOf : public Base {
public:
    using Base::Base;
    std::unique_ptr<Component> Clone() const override {
        return std::make_unique<Derived>(static_cast<const Derived&>(*this));
    }
};

} // namespace engine

