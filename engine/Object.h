#pragma once
// Base of everything that can be destroyed (objects, components), and the weak handle to it.
// A handle to a destroyed thing reads as absent, like the engine's destroyed objects.
#include <memory>

namespace engine {

class Object {
public:
    Object() : _life(std::make_shared<char>(0)) {}
    // A copy is a new thing with a life of its own.
    Object(const Object&) : _life(std::make_shared<char>(0)) {}
    Object& operator=(const Object&) { return *this; }
    virtual ~Object() = default;

    std::weak_ptr<char> LifeToken() const { return _life; }
    bool IsAlive() const { return _life != nullptr; }

private:
    friend class World;
    void EndLife() { _life.reset(); }

    std::shared_ptr<char> _life;
};

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) : _ptr(p) {
        if (p) _life = static_cast<const Object*>(p)->LifeToken();
    }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : Ref(static_cast<T*>(other.get())) {}

    T* get() const { return _ptr && !_life.expired() ? _ptr : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(const T* p) const { return get() == p; }
    // The raw pointer even after death: for identity lookups only, never dereference it.
    const void* Identity() const { return _ptr; }
    void Reset() {
        _ptr = nullptr;
        _life.reset();
    }

private:
    T* _ptr = nullptr;
    std::weak_ptr<char> _life;
};

} // namespace engine
