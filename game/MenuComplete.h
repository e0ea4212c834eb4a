#pragma once
// The win menu. It listens for won levels (it lives on an active object and shows its panel),
// hands each win to the reward layer, and on close queues the next level unless the reward layer
// is in wait mode, then goes back to the map scene.
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/ui/Text.h"

namespace Match3 {

class MenuComplete : public engine::ComponentOf<MenuComplete> {
public:
    engine::Ref<engine::GameObject> panel;
    engine::Ref<engine::Text> totalPointsText;
    engine::Ref<engine::Text> wonPointsText;

    void Awake() override;
    void OnDestroy() override;
    void RemapRefs(const engine::RefRemapper& remap) override;

    int wonLevel() const { return _wonLevel; }
    void Close();

private:
    void OnLevelWon(int level);
    int _listener = 0;
    int _wonLevel = 0;
};

} // namespace Match3
