/*
 * Fades a black cover in one direction per call by stepping its alpha from a coroutine. FadeIn and
 * FadeOut run the same routine, which gets the shared image, building it on first use, and
 * switches its canvas on before the first step.
 */
#include "src/ui/FaderTransition.h"

#include "engine/Busy.h"
#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/ui/RectTransform.h"
#include "src/core/AsyncStaticCoroutine.h"
#include "src/ui/FadeCover.h"
#include "src/ui/OverlayCanvas.h"

namespace Kovalto::Fade {
namespace {

engine::Ref<engine::Image>& Cover() {
    static engine::Ref<engine::Image> cover;
    return cover;
}

engine::Routine Run(float duration, bool in) {
    engine::Busy::Hold busy; // the screen is about to change
    engine::Ref<engine::Image> image(FaderTransition::image());
    engine::Ref<engine::GameObject> canvas(image->gameObject()->parent());
    canvas->SetActive(true);
    // The change takes half of `duration`: with 2 s, a fade in is at 0.5 after 0.5 s and opaque
    // after 1 s. A duration of 0 skips the loop and goes straight to the final alpha.
    float half = duration / 2;
    float t = 0;
    while (image && t < half) {
        co_await engine::WaitForEndOfFrame();
        t += engine::Time::deltaTime;
        float k = half > 0 ? engine::Clamp01(t / half) : 1.f;
        if (image) image->color.a = in ? k : 1.f - k;
    }
    if (!image) co_return;
    image->color.a = in ? 1.f : 0.f;
    // After a fade in the canvas stays active, so the cover keeps hiding the screen until FadeOut
    // has run.
    if (!in && canvas) canvas->SetActive(false);
}

} // namespace

engine::Image* FaderTransition::image() {
    if (Cover()) return Cover().get();
    auto* canvas = UI::OverlayCanvas::Create("FaderTransitionCanvas", {0, "Default", false});
    auto* cover = engine::GameObject::Create("", canvas);
    cover->AddComponent<engine::RectTransform>()->sizeDelta = {1080, 1920};
    auto* img = cover->AddComponent<engine::Image>();
    img->sprite = engine::Sprite::Create(engine::Texture2D::Black());
    img->color = engine::Color::black().WithAlpha(0);
    // This cover lets input through, even while it is opaque.
    img->raycastTarget = false;
    cover->AddComponent<FadeCover>();
    Cover() = engine::Ref<engine::Image>(img);
    return img;
}

engine::RoutineHandle FaderTransition::FadeIn(float duration) {
    return Core::Async::AsyncStaticCoroutine::StartAsyncCoroutine(Run(duration, true));
}
engine::RoutineHandle FaderTransition::FadeOut(float duration) {
    return Core::Async::AsyncStaticCoroutine::StartAsyncCoroutine(Run(duration, false));
}

} // namespace Kovalto::Fade
