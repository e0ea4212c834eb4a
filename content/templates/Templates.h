#pragma once
// The popup, loading and window templates, registered by name with the window template registry.
namespace engine {
class GameObject;
}

namespace Kovalto::Content {

// Registers every template builder of the content layer. Call once at start.
void RegisterTemplates();

// The builders themselves (each makes its tree under `parent` and returns the root).
engine::GameObject* BuildPopupTemplate(engine::GameObject* parent);
engine::GameObject* BuildLoadingTemplate(engine::GameObject* parent);

} // namespace Kovalto::Content
