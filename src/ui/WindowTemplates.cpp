/*
 * Keeps builders by name and the object trees made from them. Get builds a tree under an inactive
 * holder on first request and hands out the stored one afterwards; CreateHidden clones through the
 * same holder. Builders sit in a plain static, while the holder and the trees sit in a resettable
 * one, so after a reset the trees are made again from the same builders.
 */
#include "src/ui/WindowTemplates.h"

#include "engine/Reset.h"

#include <map>

namespace Kovalto::UI {
namespace {

// Created on the first call, so Register also works from a static initialiser in another source
// file.
std::map<std::string, WindowTemplates::Builder>& Builders() {
    static std::map<std::string, WindowTemplates::Builder> builders;
    return builders;
}

struct Built {
    engine::Ref<engine::GameObject> holder;
    std::map<std::string, engine::Ref<engine::GameObject>> templates;
};

Built& State() {
    static engine::ResetStatic<Built> state;
    return state.Get();
}

// Inactive, so nothing in a template ever wakes.
engine::GameObject* Holder() {
    auto& s = State();
    if (!s.holder) {
        auto* h = engine::GameObject::Create("WindowTemplates");
        h->SetActive(false);
        engine::DontDestroyOnLoad(h);
        s.holder = h->ref();
    }
    return s.holder.get();
}

} // namespace

void WindowTemplates::Register(const std::string& name, Builder builder) {
    Builders()[name] = std::move(builder);
    auto& t = State().templates;
    if (auto it = t.find(name); it != t.end()) {
        if (it->second) engine::Destroy(it->second.get());
        t.erase(it);
    }
}

bool WindowTemplates::Contains(const std::string& name) {
    return Builders().count(name) != 0;
}

std::vector<std::string> WindowTemplates::Names() {
    std::vector<std::string> out;
    for (auto& [name, b] : Builders())
        out.push_back(name);
    return out;
}

engine::GameObject* WindowTemplates::Get(const std::string& name) {
    auto& s = State();
    // An entry whose object has been destroyed falls through and is built again.
    if (auto it = s.templates.find(name); it != s.templates.end() && it->second) return it->second.get();
    auto b = Builders().find(name);
    if (b == Builders().end() || !b->second) return nullptr;
    engine::GameObject* root = b->second(Holder());
    if (!root) return nullptr;
    // Covers a builder that did not put its root under the parent it was given.
    if (root->parent() != Holder()) root->SetParent(Holder());
    root->name = name;
    s.templates[name] = root->ref();
    return root;
}

engine::GameObject* WindowTemplates::CreateHidden(const engine::GameObject* original,
                                                  engine::GameObject* parent) {
    // Cloned under the inactive holder and switched off before it moves, so nothing in the copy
    // wakes until it is activated. Cloning straight into an active parent could wake it at once.
    engine::GameObject* copy = engine::Instantiate(original, Holder());
    // Windows are found and compared by object name, so the copy has to carry the original's
    // exactly.
    copy->name = original->name;
    copy->SetActive(false);
    copy->SetParent(parent);
    return copy;
}

} // namespace Kovalto::UI
