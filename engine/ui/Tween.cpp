/*
 * Animates scale, position and opacity over frames as coroutines. The two tweens read their start
 * value, then hand a small writer to one shared loop that advances time, eases it and applies the
 * mix. The fades step a canvas group's alpha directly and switch its input flags around the loop.
 * After each frame wait they check that the target still exists.
 */
#include "engine/ui/Tween.h"

#include "engine/Busy.h"
#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

constexpr float kPi = 3.14159265358979f;

template <class V> V Mix(V from, V to, float k) {
    return from + (to - from) * k;
}

// Shared by both tweens: `apply` writes the value for an eased fraction.
template <class Target, class Apply> Routine Run(Ref<Target> target, float duration, Ease ease, Apply apply) {
    // Lives in the coroutine, so each way out of the loop releases it.
    Busy::Hold hold;
    float elapsed = 0;
    while (true) {
        co_await NextFrame();
        if (!target) co_return;
        elapsed += Time::deltaTime;
        // With duration 0.5 and 0.25 elapsed, t is 0.5 and InQuad gives 0.25, so a scale from 1 to
        // 2 stands at 1.25. The cap lets the last step end at t = 1.
        float t = duration <= 0 ? 1.f : std::min(1.f, elapsed / duration);
        apply(*target, Evaluate(ease, t));
        if (t >= 1) co_return;
    }
}

} // namespace

float Evaluate(Ease ease, float t) {
    t = Clamp01(t);
    switch (ease) {
    case Ease::Linear:
        return t;
    case Ease::InQuad:
        return t * t;
    case Ease::InOutSine:
        return -(std::cos(kPi * t) - 1) / 2;
    }
    return t;
}

Routine TweenScale(Ref<RectTransform> target, Vector3 to, float duration, Ease ease) {
    // A target already gone just needs some value here; the loop ends before using it.
    Vector3 from = target ? target->localScale : to;
    auto r = Run(target, duration, ease,
                 [from, to](RectTransform& rect, float k) { rect.localScale = Mix(from, to, k); });
    co_await std::move(r);
}

Routine TweenMove(Ref<RectTransform> target, Vector2 to, float duration, Ease ease) {
    Vector2 from = target ? target->anchoredPosition : to;
    auto r = Run(target, duration, ease,
                 [from, to](RectTransform& rect, float k) { rect.anchoredPosition = Mix(from, to, k); });
    co_await std::move(r);
}

CanvasGroup* CanvasGroupOf(GameObject* object) {
    if (!object) return nullptr;
    if (auto* g = object->GetComponent<CanvasGroup>()) return g;
    return object->AddComponent<CanvasGroup>();
}

Routine FadeIn(Ref<GameObject> object, float speed, FadeInput input) {
    if (!object) co_return;
    Ref<CanvasGroup> group(CanvasGroupOf(object.get()));
    Busy::Hold hold;
    if (input == FadeInput::FromStart) {
        group->blocksRaycasts = true;
        group->interactable = true;
    }
    while (true) {
        co_await NextFrame();
        if (!group) co_return;
        // Needs a positive speed to finish: speed 2 with 0.1 second frames adds 0.2 a frame.
        group->alpha = std::min(1.f, group->alpha + Time::deltaTime * speed);
        if (group->alpha >= 1) break;
    }
    group->blocksRaycasts = true;
    group->interactable = true;
}

Routine FadeOut(Ref<GameObject> object, float speed) {
    if (!object) co_return;
    Ref<CanvasGroup> group(CanvasGroupOf(object.get()));
    Busy::Hold hold;
    // Input goes off before the first wait, so touches stop before the fade is visible.
    group->blocksRaycasts = false;
    group->interactable = false;
    while (group->alpha > 0) {
        co_await NextFrame();
        if (!group) co_return;
        group->alpha = std::max(0.f, group->alpha - Time::deltaTime * speed);
    }
}

Routine FadeOutAndDestroy(Ref<GameObject> object) {
    auto fade = FadeOut(object, 2);
    co_await std::move(fade);
    // Checked again because the object may have been destroyed during the fade.
    if (object) Destroy(object.get());
}

} // namespace engine
