/*
 * Builds and changes the tree of objects, in which each object is owned by its parent's child list
 * or, without a parent, by its scene's root list. Moving an object therefore means taking its
 * owning pointer out of one list and putting it into another, then updating the scene of the whole
 * subtree. The effective active state is cached per object, and RefreshActive carries changes down
 * the tree and tells World about the components. Instantiate copies a subtree while inactive,
 * redirects its inner references, places it, and only then activates it.
 */
#include "engine/GameObject.h"

#include "engine/Component.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/World.h"

#include <algorithm>
#include <stdexcept>
#include <unordered_map>

namespace engine {

GameObject* GameObject::Create(std::string name, GameObject* parent) {
    std::unique_ptr<GameObject> owned(new GameObject(std::move(name)));
    GameObject* o = owned.get();
    if (parent) {
        o->_parent = parent;
        o->_scene = parent->_scene;
        o->_activeInHierarchy = parent->_activeInHierarchy;
        parent->_children.push_back(std::move(owned));
    } else {
        Scene* scene = SceneManager::GetActiveScene();
        o->_scene = scene;
        scene->_roots.push_back(std::move(owned));
    }
    return o;
}

GameObject::~GameObject() = default;

// The back pointer, ownership and registration are in place before any callback can run. On an
// inactive object the component is only registered; RefreshActive awakens it later.
void GameObject::Attach(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    raw->_gameObject = this;
    _components.push_back(std::move(c));
    World::Register(raw);
    if (_activeInHierarchy) {
        World::Awaken(raw);
        World::Enable(raw);
    }
}

void GameObject::RefreshActive(bool parentActive) {
    bool now = parentActive && _activeSelf;
    // The states below derive from this one, so if it has not changed the subtree needs no visit.
    if (now == _activeInHierarchy) return;
    _activeInHierarchy = now;
    // Iterate by index: a callback may add components to this object.
    for (size_t i = 0; i < _components.size(); ++i) {
        Component* c = _components[i].get();
        if (now) {
            World::Awaken(c);
            // Checked again because a callback during Awaken may have deactivated this object.
            if (_activeInHierarchy) World::Enable(c);
        } else {
            World::Disable(c);
            c->StopAllRoutines(); // routines of an inactive object stop, as in the original engine
        }
    }
    // Passes the current state rather than the one computed at the start, since a callback may
    // have changed it. A child switched off itself stays inactive when its parent becomes active.
    for (size_t i = 0; i < _children.size(); ++i) _children[i]->RefreshActive(_activeInHierarchy);
}

// Under an inactive parent only the object's own flag changes; it takes effect once the parent
// becomes active.
void GameObject::SetActive(bool value) {
    if (_activeSelf == value) return;
    _activeSelf = value;
    RefreshActive(_parent ? _parent->_activeInHierarchy : true);
}

void GameObject::SetScene(Scene* scene) {
    _scene = scene;
    for (auto& c : _children) c->SetScene(scene);
}

void GameObject::SetParent(GameObject* newParent) {
    if (newParent == _parent) return;
    // Walks up from the new parent before anything is moved, so a refused move leaves the tree as
    // it was. A cycle would make objects own each other.
    for (GameObject* p = newParent; p; p = p->_parent)
        if (p == this) throw std::logic_error("SetParent: an object cannot be its own descendant");
    auto& from = _parent ? _parent->_children : _scene->_roots;
    auto it = std::find_if(from.begin(), from.end(), [&](auto& p) { return p.get() == this; });
    if (it == from.end()) return;
    // This local pointer keeps the object alive between the two lists; erasing the entry while it
    // still owned the object would delete it.
    auto owned = std::move(*it);
    from.erase(it);
    _parent = newParent;
    if (newParent) {
        newParent->_children.push_back(std::move(owned));
        SetScene(newParent->_scene);
    } else {
        Scene* scene = _scene ? _scene : SceneManager::GetActiveScene();
        scene->_roots.push_back(std::move(owned));
        SetScene(scene);
    }
    RefreshActive(newParent ? newParent->_activeInHierarchy : true);
}

GameObject* GameObject::GetChild(size_t index) const {
    if (index >= _children.size()) throw std::out_of_range("GetChild: index out of range");
    return _children[index].get();
}

int GameObject::GetSiblingIndex() const {
    auto& list = _parent ? _parent->_children : _scene->_roots;
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == this) return static_cast<int>(i);
    return -1;
}

void GameObject::SetSiblingIndex(int index) {
    auto& list = _parent ? _parent->_children : _scene->_roots;
    int from = GetSiblingIndex();
    if (from < 0) return;
    // The index is the position in the final list. Moving A to 2 in A, B, C, D first leaves B, C,
    // D and then gives B, C, A, D.
    int to = std::clamp(index, 0, static_cast<int>(list.size()) - 1);
    auto owned = std::move(list[from]);
    list.erase(list.begin() + from);
    list.insert(list.begin() + to, std::move(owned));
}

// The huge index is clamped to the last position.
void GameObject::SetAsLastSibling() { SetSiblingIndex(1 << 30); }
void GameObject::SetAsFirstSibling() { SetSiblingIndex(0); }

// Matches one name per level, starting below this object, and finds inactive children too. Only
// the first child with a matching name is followed, so a same-named sibling is not tried if the
// rest of the path fails. An empty path returns this object.
GameObject* GameObject::Find(std::string_view path) const {
    const GameObject* node = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const GameObject* next = nullptr;
        for (auto& c : node->_children)
            if (c->name == part) {
                next = c.get();
                break;
            }
        if (!next) return nullptr;
        node = next;
        // With no slash left this was the last name. Going on would add 1 to npos, which wraps to
        // 0, and the same name would be searched again one level down.
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return const_cast<GameObject*>(node);
}

// Starts with the root's own name, such as Canvas/Panel/Title, whereas Find called on that root
// expects Panel/Title.
std::string GameObject::Path() const {
    std::string path = name;
    for (const GameObject* p = _parent; p; p = p->_parent) path = p->name + "/" + path;
    return path;
}

bool GameObject::persistent() const { return _scene && _scene == SceneManager::PersistentScene(); }

void Destroy(GameObject* object) { World::QueueDestroy(object); }
void Destroy(Component* component) { World::QueueDestroy(component); }

void DontDestroyOnLoad(GameObject* object) {
    if (!object) return;
    while (object->_parent) object = object->_parent; // the whole root survives, as in the original
    Scene* target = SceneManager::PersistentScene();
    // Already persistent, so the root keeps its place in the list.
    if (object->_scene == target) return;
    auto& from = object->_scene->_roots;
    auto it = std::find_if(from.begin(), from.end(), [&](auto& p) { return p.get() == object; });
    if (it == from.end()) return;
    auto owned = std::move(*it);
    from.erase(it);
    target->_roots.push_back(std::move(owned));
    object->SetScene(target);
}

namespace {

class MapRemapper : public RefRemapper {
public:
    std::unordered_map<const Object*, Object*> map;
    Object* Map(Object* original) const override {
        auto it = map.find(original);
        // A reference to something outside the copied subtree keeps pointing at the same object.
        return it == map.end() ? original : it->second;
    }
};

} // namespace

std::unique_ptr<GameObject> GameObject::CopyTree(const GameObject* src, std::unordered_map<const Object*, Object*>& map,
                                             std::vector<Component*>& created) {
    std::unique_ptr<GameObject> o(new GameObject(src->name));
    o->_activeSelf = src->_activeSelf;
    o->_activeInHierarchy = false; // built inactive, so no callback sees a half-built clone
    // Each original is mapped to its copy here and below, for objects and components alike, so
    // references of either kind can be redirected.
    map[src] = o.get();
    for (auto& c : src->_components) {
        auto clone = c->Clone();
        clone->_gameObject = o.get();
        map[c.get()] = clone.get();
        created.push_back(clone.get());
        o->_components.push_back(std::move(clone));
    }
    for (auto& child : src->_children) {
        auto copy = CopyTree(child.get(), map, created);
        copy->_parent = o.get();
        o->_children.push_back(std::move(copy));
    }
    return o;
}

GameObject* Instantiate(const GameObject* original, GameObject* parent) {
    if (!original) throw std::invalid_argument("Instantiate: the original is null");
    MapRemapper remap;
    std::vector<Component*> created;
    auto root = GameObject::CopyTree(original, remap.map, created);
    root->name = original->name + "(Clone)";
    // Waits until the whole subtree is copied, since a component may refer to one that is copied
    // after it.
    for (Component* c : created) c->RemapRefs(remap);

    GameObject* raw = root.get();
    Scene* scene = parent ? parent->scene() : SceneManager::GetActiveScene();
    if (parent) {
        raw->_parent = parent;
        parent->_children.push_back(std::move(root));
    } else {
        scene->_roots.push_back(std::move(root));
    }
    raw->SetScene(scene);
    // All components are registered before the activation below runs the first callback, which may
    // look for others in the clone.
    for (Component* c : created) World::Register(c);
    // The copy was built inactive, so this is a real change that awakens and enables its
    // components. If the original's own flag is off, the clone stays asleep until SetActive.
    raw->RefreshActive(parent ? parent->activeInHierarchy() : true);
    return raw;
}

// Searches depth first, a parent before its children, and returns the first match in the order of
// the loaded scenes. An inactive object hides its whole subtree from the search.
GameObject* FindGameObject(std::string_view name) {
    struct Search {
        static GameObject* In(GameObject* o, std::string_view name) {
            if (!o->activeInHierarchy()) return nullptr;
            if (o->name == name) return o;
            for (auto& c : o->children())
                if (auto* f = In(c.get(), name)) return f;
            return nullptr;
        }
    };
    for (Scene* s : SceneManager::LoadedScenes())
        for (auto& root : s->roots())
            if (auto* f = Search::In(root.get(), name)) return f;
    return nullptr;
}

} // namespace engine
