#pragma once
// Alpha and input for a whole subtree. A group with alpha 0 shows nothing; a non-interactable
// group makes every button below it non-interactable.
#include "engine/Component.h"
#include "engine/GameObject.h"

namespace engine {

class CanvasGroup : public ComponentOf<CanvasGroup> {
public:
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;

    // The product of every group alpha from `object` up to the root (1 without groups).
    static float EffectiveAlpha(const GameObject* object);
    // False when any enabled group from `object` up is non-interactable.
    static bool GroupsAllowInteraction(const GameObject* object);
};

inline float CanvasGroup::EffectiveAlpha(const GameObject* object) {
    float a = 1;
    for (const GameObject* o = object; o; o = o->parent()) {
        auto* g = o->GetComponent<CanvasGroup>();
        if (g && g->enabled) {
            a *= g->alpha;
            if (g->ignoreParentGroups) break;
        }
    }
    return a;
}

inline bool CanvasGroup::GroupsAllowInteraction(const GameObject* object) {
    for (const GameObject* o = object; o; o = o->parent()) {
        auto* g = o->GetComponent<CanvasGroup>();
        if (g && g->enabled) {
            if (!g->interactable) return false;
            if (g->ignoreParentGroups) break;
        }
    }
    return true;
}

} // namespace engine
