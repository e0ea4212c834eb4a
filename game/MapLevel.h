#pragma once
// A node of the level map: its level number, whether it is locked, and the stars it shows.
// Pressing and releasing an unlocked node opens its level.
#include "engine/Component.h"

#include <string>

namespace Match3 {

class MapLevel : public engine::ComponentOf<MapLevel> {
public:
    MapLevel() = default;
    explicit MapLevel(int levelNumber) : number(levelNumber) {}

    static constexpr int kMaxStars = 3;

    int number = 0;
    bool isLocked = true;
    int starsCount = 0;

    // Every level node raises the map's highest level number when it is created.
    void Awake() override;
    void UpdateState(int stars, bool locked);
    virtual void Press();
    // Opens the level when the press is released on an unlocked node.
    void Release();
    // What the node shows: "Nível 3 ★★☆", or "Nível 4 (bloqueado)".
    std::string Label() const;

protected:
    bool _pressed = false;
};

// The node after the last level of the map. It is not a level of the map: a press turns it into a
// random level from 1 to 599 and tells the reward layer.
class LastLevelNode : public engine::ComponentOf<LastLevelNode, MapLevel> {
public:
    static constexpr int kFirstRandomLevel = 1;
    static constexpr int kEndRandomLevel = 600; // exclusive

    LastLevelNode() { isLocked = false; }
    void Awake() override {}
    void Press() override;
};

} // namespace Match3
