#pragma once
namespace engine {
class GameObject;
class Image;
class Text;
} // namespace engine

namespace Kovalto::Content {
// The loading scene shown during scene changes: a title and the progress bar.
void BuildLoadScene();

// A progress bar's look: the filled "Bar" under `track` and the "Percent" text under `textParent`.
struct ProgressBarParts {
    engine::Image* fill;
    engine::Text* percent;
};
ProgressBarParts AddProgressBar(engine::GameObject* track, engine::GameObject* textParent);
} // namespace Kovalto::Content
