/*
 * Fades one static cover image, shared by all FaderMode_2 objects, from its present alpha to a
 * target. CrossFadeRoutine creates the cover if needed, starts Animate as a separate routine and
 * waits for the duration itself. FadeIn and FadeOut are cross-fades to 1 and 0, and Fade chains
 * the two around the callback.
 */
#include "src/ui/FaderMode_2.h"

#include "engine/Busy.h"
#include "engine/Reset.h"
#include "engine/Time.h"
#include "engine/ui/RectTransform.h"
#include "src/core/AsyncStaticCoroutine.h"
#include "src/ui/FadeCallback.h"
#include "src/ui/FadeCover.h"
#include "src/ui/OverlayCanvas.h"

namespace Kovalto::Fade {
namespace {

using Async = Core::Async::AsyncStaticCoroutine;

// The Ref reads as empty once the image is destroyed, and the next Initialize then builds a new
// cover.
engine::Ref<engine::Image>& Cover() {
    static engine::Ref<engine::Image> cover;
    return cover;
}

// Creates the cover; true when it had to be made.
bool Initialize() {
    if (Cover()) return false;
    auto* canvas = UI::OverlayCanvas::Create("FaderCanvas", {500, "Default", false});
    auto* child = UI::OverlayCanvas::CreateStretched("Fader", canvas);
    auto* img = child->AddComponent<engine::Image>();
    img->color = engine::Color::black().WithAlpha(0);
    img->raycastTarget = false;
    child->AddComponent<FadeCover>();
    Cover() = engine::Ref<engine::Image>(img);
    return true;
}

// Starts from the alpha the image has now, so a fade can take over from a half-clear cover: from
// 0.4 to 1 over 2 s, it is at 0.7 after 1 s.
engine::Routine Animate(engine::Ref<engine::Image> image, float target, float duration,
                        bool ignoreTimeScale) {
    engine::Busy::Hold busy; // the screen is about to change
    if (!image) co_return;
    float from = image->color.a;
    float t = 0;
    while (image && t < duration) {
        co_await engine::NextFrame();
        t += ignoreTimeScale ? engine::Time::unscaledDeltaTime : engine::Time::deltaTime;
        // The image may have been destroyed during the wait above, so it is tested again before
        // the write.
        if (image) image->color.a = engine::Lerp(from, target, duration > 0 ? t / duration : 1.f);
    }
    // The last step can take t past `duration`; this leaves the alpha at exactly the target.
    if (image) image->color.a = target;
}

engine::Routine CrossFadeRoutine(float alpha, float duration, bool ignoreTimeScale) {
    engine::Busy::Hold busy; // the screen is about to change
    // A cover made just now gets to the end of its frame before the fade begins.
    if (Initialize()) co_await engine::WaitForEndOfFrame();
    engine::Ref<engine::Image> image = Cover();
    if (!image) co_return;
    // Input is caught in both directions, until the wait below is over.
    image->raycastTarget = true;
    // With no time to spread the change over, the alpha is set at once and Animate isn't started.
    if (duration <= 0)
        image->color.a = alpha;
    else
        Async::StartAsyncCoroutine(Animate(image, alpha, duration, ignoreTimeScale));
    co_await engine::WaitForSeconds(duration);
    if (image) image->raycastTarget = false;
}

// Runs the callback between the two cross-fades and lets that frame end before clearing starts.
engine::Routine InOut(float in, float out, bool ignoreTimeScale, std::function<void()> callback) {
    co_await CrossFadeRoutine(1, in, ignoreTimeScale);
    RunFadeCallback(callback);
    co_await engine::WaitForEndOfFrame();
    co_await CrossFadeRoutine(0, out, ignoreTimeScale);
}

} // namespace

bool FaderMode_2::isInicialized() {
    return static_cast<bool>(Cover());
}
engine::Image* FaderMode_2::image() {
    return Cover().get();
}

engine::RoutineHandle FaderMode_2::CrossFade(float alpha, float duration, bool ignoreTimeScale) {
    return Async::StartAsyncCoroutine(CrossFadeRoutine(alpha, duration, ignoreTimeScale));
}
engine::RoutineHandle FaderMode_2::FadeIn(float duration, bool ignoreTimeScale) {
    return CrossFade(1, duration, ignoreTimeScale);
}
engine::RoutineHandle FaderMode_2::FadeOut(float duration, bool ignoreTimeScale) {
    return CrossFade(0, duration, ignoreTimeScale);
}
engine::RoutineHandle FaderMode_2::Fade(float duration, std::function<void()> cb, bool ignoreTimeScale) {
    return Fade(duration, duration, std::move(cb), ignoreTimeScale);
}
engine::RoutineHandle FaderMode_2::Fade(float in, float out, std::function<void()> cb, bool ignoreTimeScale) {
    return Async::StartAsyncCoroutine(InOut(in, out, ignoreTimeScale, std::move(cb)));
}

// Works before the first fade too, since the cover is created when absent. It then stays opaque
// and keeps catching input until a later fade, such as FadeOut, clears it.
void FaderMode_2::PrepareFade() {
    Initialize();
    Cover()->color.a = 1;
    Cover()->raycastTarget = true;
}

} // namespace Kovalto::Fade
