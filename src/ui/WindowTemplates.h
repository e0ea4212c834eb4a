#pragma once
// Window, popup and overlay templates by name. A builder makes the template's object tree under the
// given parent and returns its root; the template is built once, kept under a hidden holder that
// survives scene changes, and instances are cloned from it. Builders outlive engine resets (they
// are content, like the scene build list); built templates do not.
#include "engine/GameObject.h"

#include <functional>
#include <string>
#include <vector>

namespace Kovalto::UI {

class WindowTemplates {
public:
    using Builder = std::function<engine::GameObject*(engine::GameObject* parent)>;

    // Replaces a builder of the same name (and forgets a template built from the old one).
    static void Register(const std::string& name, Builder builder);
    static bool Contains(const std::string& name);
    static std::vector<std::string> Names();
    // The built template, or nullptr when no builder has that name. Its root is named `name`.
    static engine::GameObject* Get(const std::string& name);
    // A hidden copy of `original` (its root inactive) under `parent`, named as the original.
    static engine::GameObject* CreateHidden(const engine::GameObject* original, engine::GameObject* parent);
};

} // namespace Kovalto::UI
