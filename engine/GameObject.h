#pragma once
// A named node of the scene tree: active flag, parent and children, components.
// Objects are owned by their parent (or their scene); everyone else holds Ref<GameObject>.
#include "engine/Component.h"
#include "engine/Object.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {

class Component;
class Scene;

class GameObject : public Object {
public:
    std::string name;

    // A new object under `parent`, or at the root of the active scene.
    static GameObject* Create(std::string name, GameObject* parent = nullptr);
    ~GameObject() override;
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        Attach(std::move(c));
        return raw;
    }
    template <class T>
    T* GetComponent() const {
        for (auto& c : _components)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy()) return nullptr;
        if (auto* t = GetComponent<T>()) return t;
        for (auto& child : _children)
            if (auto* t = child->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren<T>(out, includeInactive);
        return out;
    }
    template <class T>
    T* GetComponentInParent() const {
        for (const GameObject* o = this; o; o = o->_parent)
            if (auto* t = o->GetComponent<T>()) return t;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return _components; }

    bool activeSelf() const { return _activeSelf; }
    bool activeInHierarchy() const { return _activeInHierarchy; }
    void SetActive(bool value);

    GameObject* parent() const { return _parent; }
    void SetParent(GameObject* newParent);
    size_t childCount() const { return _children.size(); }
    GameObject* GetChild(size_t index) const;
    const std::vector<std::unique_ptr<GameObject>>& children() const { return _children; }
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling();
    void SetAsFirstSibling();
    // Child by path ("a/b/c"), searching only below this object.
    GameObject* Find(std::string_view path) const;
    // "Root/child/grandchild", from the scene root.
    std::string Path() const;

    Scene* scene() const { return _scene; }
    bool persistent() const; // lives in the survive-scene-changes scene
    bool destroyQueued() const { return _destroyQueued; }
    Ref<GameObject> ref() { return Ref<GameObject>(this); }

private:
    friend class World;
    friend class Scene;
    friend GameObject* Instantiate(const GameObject*, GameObject*);
    friend void DontDestroyOnLoad(GameObject*);
    explicit GameObject(std::string n) : name(std::move(n)) {}
    void Attach(std::unique_ptr<Component> c);
    static std::unique_ptr<GameObject> CopyTree(const GameObject* src, std::unordered_map<const Object*, Object*>& map,
                                                std::vector<Component*>& created);
    void SetScene(Scene* scene);
    void RefreshActive(bool parentActive);
    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !_activeInHierarchy) return;
        for (auto& c : _components)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        for (auto& child : _children) child->CollectInChildren<T>(out, includeInactive);
    }

    bool _activeSelf = true;
    bool _activeInHierarchy = true;
    bool _destroyQueued = false;
    GameObject* _parent = nullptr;
    Scene* _scene = nullptr;
    std::vector<std::unique_ptr<GameObject>> _children;
    std::vector<std::unique_ptr<Component>> _components;
};

// Deferred to the end of the frame.
void Destroy(GameObject* object);
void Destroy(Component* component);
void DontDestroyOnLoad(GameObject* object);
// Clones the subtree with its components; references inside it are remapped onto the clone.
GameObject* Instantiate(const GameObject* original, GameObject* parent = nullptr);

// Every live component of type T in the loaded scenes (active objects only unless asked).
template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false);
template <class T>
T* FindObjectOfType(bool includeInactive = false) {
    auto all = FindObjectsOfType<T>(includeInactive);
    return all.empty() ? nullptr : all.front();
}
// A root-level object by name, searching the loaded scenes (active objects only).
GameObject* FindGameObject(std::string_view name);

} // namespace engine

#include "engine/Scene.h"

template <class T>
T* engine::Component::GetComponent() const {
    return _gameObject ? _gameObject->GetComponent<T>() : nullptr;
}

template <class T>
std::vector<T*> engine::FindObjectsOfType(bool includeInactive) {
    std::vector<T*> out;
    for (Scene* s : SceneManager::LoadedScenes())
        for (auto& root : s->roots()) {
            auto found = root->GetComponentsInChildren<T>(includeInactive);
            out.insert(out.end(), found.begin(), found.end());
        }
    return out;
}
