#pragma once
// Tweens and fades as routines: a rect's scale or position moved over a duration along an easing
// curve, and a canvas group's alpha raised or lowered at a speed. Each holds a Busy::Hold while it
// runs, so hosts that print the screen wait for it. A target that dies ends its tween.
#include "engine/Object.h"
#include "engine/Routine.h"
#include "engine/ui/Geometry.h"

namespace engine {

class GameObject;
class RectTransform;
class CanvasGroup;

enum class Ease { Linear, InQuad, InOutSine };

// The curve at `t` in [0, 1] (clamped).
float Evaluate(Ease ease, float t);

// Scaled time; a duration of 0 or less lands on the end value at the next frame.
Routine TweenScale(Ref<RectTransform> target, Vector3 to, float duration, Ease ease);
Routine TweenMove(Ref<RectTransform> target, Vector2 to, float duration, Ease ease);

// The object's canvas group, added when it has none.
CanvasGroup* CanvasGroupOf(GameObject* object);

enum class FadeInput {
    WhenVisible, // the group takes touches once fully shown
    FromStart,   // the group takes touches from the start of the fade
};

// Raises alpha by frame time x `speed` each frame from its current value until it reaches 1; then
// the group blocks touches and is interactable. An object already shown ends after one frame.
Routine FadeIn(Ref<GameObject> object, float speed, FadeInput input = FadeInput::WhenVisible);
// Makes the group ignore touches and non-interactable, then lowers alpha until it is 0.
Routine FadeOut(Ref<GameObject> object, float speed);
// FadeOut at speed 2, then destroys the object.
Routine FadeOutAndDestroy(Ref<GameObject> object);

} // namespace engine
