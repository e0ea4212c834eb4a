#pragma once
// The screen of the level being played: its number and the lives left. Shown while a level is open
// (played, or on its lose menu), hidden otherwise.
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/ui/Text.h"

#include <string>

namespace Match3 {

class PlayScreen : public engine::ComponentOf<PlayScreen> {
public:
    engine::Ref<engine::GameObject> panel;
    engine::Ref<engine::Text> levelText;
    engine::Ref<engine::Text> livesText;
    std::string levelFormat = "{0}"; // composite format; {0} is the level's number

    void LateUpdate() override;
    void RemapRefs(const engine::RefRemapper& remap) override;
    // A level is being played or sits on its lose menu.
    static bool LevelOpen();
};

} // namespace Match3
