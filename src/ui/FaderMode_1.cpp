/*
 * Fades a black image by stepping its alpha from coroutines. Each public call first gets the
 * image, which builds the cover if it is absent, then starts FadeRoutine for one direction or
 * InOutRoutine for both with the callback in between. The routines hold the image by Ref and test
 * it as they go, so they end early if it is destroyed.
 */
#include "src/ui/FaderMode_1.h"

#include "engine/Busy.h"
#include "engine/Time.h"
#include "engine/ui/RectTransform.h"
#include "src/core/AsyncStaticCoroutine.h"
#include "src/ui/FadeCallback.h"
#include "src/ui/FadeCover.h"
#include "src/ui/OverlayCanvas.h"

namespace Kovalto::Fade {
namespace {

using Async = Core::Async::AsyncStaticCoroutine;

// The pause between two alpha steps. Real seconds keep the fade moving while the game's time scale
// is 0.
engine::Routine Step(bool ignoreTimeScale) {
    if (ignoreTimeScale)
        co_await engine::WaitForSecondsRealtime(0.01);
    else
        co_await engine::WaitForSeconds(0.01);
}

// Runs one direction over half of `duration`: with 1 s, a fade in has alpha 0.5 at t = 0.25 s and
// is opaque at 0.5 s. The alpha is computed from t alone and not from the image's present value,
// so a fade in starts from clear whatever was shown before.
engine::Routine FadeRoutine(engine::Ref<engine::Image> image, float duration, bool ignoreTimeScale, bool in) {
    engine::Busy::Hold busy; // the screen is about to change
    if (!image) co_return;
    // The cover catches input while it is changing and lets it through again at the end.
    image->raycastTarget = true;
    float half = duration / 2;
    float t = 0;
    while (image) {
        // Testing the end before adding time sets the last alpha to exactly 1 or 0. A duration of
        // 0 finishes here on the first pass, without waiting.
        if (t >= half) {
            image->color.a = in ? 1.f : 0.f;
            image->raycastTarget = false;
            co_return;
        }
        t += ignoreTimeScale ? engine::Time::unscaledDeltaTime : engine::Time::deltaTime;
        float k = half > 0 ? engine::Clamp01(t / half) : 1.f;
        image->color.a = in ? k : 1.f - k;
        co_await Step(ignoreTimeScale);
    }
}

// The callback runs once the cover is opaque, so what it changes on screen is hidden. The current
// frame then ends before the cover starts to clear.
engine::Routine InOutRoutine(engine::Ref<engine::Image> image, float durationIn, float durationOut,
                             bool ignoreTimeScale, std::function<void()> callback) {
    co_await FadeRoutine(image, durationIn, ignoreTimeScale, true);
    RunFadeCallback(callback);
    co_await engine::WaitForEndOfFrame();
    co_await FadeRoutine(image, durationOut, ignoreTimeScale, false);
}

} // namespace

// Builds the cover right away, so the first fade finds it ready.
FaderMode_1::FaderMode_1() {
    image();
}

engine::Image* FaderMode_1::image() {
    if (_image) return _image.get();
    auto* canvas = UI::OverlayCanvas::Create("FaderCanvas", {500, "Default", false});
    auto* cover = engine::GameObject::Create("", canvas);
    auto* rect = cover->AddComponent<engine::RectTransform>();
    rect->sizeDelta = {1080, 1920}; // the canvas's size at creation
    rect->localScale = engine::Vector3::one();
    auto* img = cover->AddComponent<engine::Image>();
    img->sprite = engine::Sprite::Create(engine::Texture2D::Black());
    // Clear and open to input at first, so the cover can stay in place between fades without being
    // noticed.
    img->color = engine::Color::black().WithAlpha(0);
    img->raycastTarget = false;
    cover->AddComponent<FadeCover>();
    _image = engine::Ref<engine::Image>(img);
    return img;
}

engine::RoutineHandle FaderMode_1::FadeIn(float duration, bool ignoreTimeScale) {
    return Async::StartAsyncCoroutine(
        FadeRoutine(engine::Ref<engine::Image>(image()), duration, ignoreTimeScale, true));
}

engine::RoutineHandle FaderMode_1::FadeOut(float duration, bool ignoreTimeScale) {
    return Async::StartAsyncCoroutine(
        FadeRoutine(engine::Ref<engine::Image>(image()), duration, ignoreTimeScale, false));
}

engine::RoutineHandle FaderMode_1::Fade(float duration, std::function<void()> callbackCompleteFade,
                                        bool ignoreTimeScale) {
    return Fade(duration, duration, std::move(callbackCompleteFade), ignoreTimeScale);
}

engine::RoutineHandle FaderMode_1::Fade(float durationIn, float durationOut,
                                        std::function<void()> callbackCompleteFade, bool ignoreTimeScale) {
    return Async::StartAsyncCoroutine(InOutRoutine(engine::Ref<engine::Image>(image()), durationIn,
                                                   durationOut, ignoreTimeScale,
                                                   std::move(callbackCompleteFade)));
}

} // namespace Kovalto::Fade
